#pragma once
// The packets this station sends on its own schedule or on one key. Each is
// one line to the TNC, in converse mode, to TEKO via ViaPath; show_sending
// (core/commands.h) comes before every one of them.

#include "core/program.h"

// The beacon cycle: command mode, MYCALL, D, the pending TNC command, conv,
// then the beacon text.
void send_beacon(Program& p);
// The own position report; true when it changed since the last one (the
// time stamp alone is no change).
bool send_own_report(Program& p);
// Every object this station sends that is due in the present pass.
void send_objects(Program& p);
// The query "?WX?" (Ctrl-W).
void send_weather_query(Program& p);
// Asks for a new beacon text; true when one was entered.
bool ask_beacon_text(Program& p);
