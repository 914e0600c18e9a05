#pragma once
// Writing to the TNC: every command or packet is one line of text and a
// carriage return; Ctrl-C alone enters command mode.

#include <string>
#include <string_view>

#include "core/program.h"

inline constexpr char kCtrlC = 3;
// The longest line a TNC takes in one piece; longer lines are cut here
// rather than split, so that nothing of them reaches the TNC as a second line.
inline constexpr int kMaxTncLine = 250;

// The line as it may go to the TNC: control characters and DEL (which would
// switch the TNC's mode, end the line early or rub out what came before)
// left out, cut at kMaxTncLine.
std::string tnc_safe_line(std::string_view line);
// Writes the line and one carriage return to the TNC port, in one piece,
// when a TNC is present and its port is open.
void write_tnc_line(Program& p, std::string_view line);
// Writes bytes as they are (Ctrl-C, a typed key).
void write_tnc_bytes(Program& p, std::string_view bytes);
