#pragma once
// The steps of intake that live in their own files.

#include "core/program.h"

// The information field is a one-line message (":" at info(10)).
void message_steps(Program& p, MonitoredPacket& m);
// Shows and sends as Morse the AllBeaconList entry just written, when CW
// announcements are on.
void announce_log_entry(Program& p);
// The box outline round text row 23.
void outline_row_23(Program& p, int colour);
