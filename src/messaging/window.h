#pragma once
// The message window above text row 24: this station's outgoing lines
// ("To ..."), then the lines received for it ("Fm ..."), the last on row 23.

#include <string>
#include <string_view>

#include "core/program.h"

// Text row of the window's first line: the outgoing lines, then the received ones.
int message_window_top(const Program& p);
// One window line as shown: prefix + the line without its "{" and number,
// control characters shown as blanks, padded and cut to 77 characters.
std::string window_line(std::string_view prefix, std::string_view line);
// Clears one text row (the row the window just gave up).
void clear_text_row(Program& p, int row);
// The outline of the outgoing part, and the beep that goes with it.
void outline_outgoing_part(Program& p, int colour);

// Redraws the whole window (the mail page gives way to it first).
void draw_message_window(Program& p);
