#pragma once
// Talking to the devices directly: the TNC terminal (on request or when a
// station connects) and the sensor-port terminal. Packets are not read
// while a terminal is open.

#include <string_view>

#include "core/program.h"

// Ctrl-T: asks which device, then runs its terminal.
void talk_to_device(Program& p);
// The TNC terminal, ConnectNotice at its top; Escape, or no key for 240
// seconds (360 on HF), returns to the program.
void tnc_terminal(Program& p);
// Prints bytes a device sent as a terminal shows them: carriage return to
// the start of the line, line feed down a line (scrolling), backspace back.
void terminal_print(Program& p, std::string_view bytes);
