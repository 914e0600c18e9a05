#pragma once
// Start-up: tables, graphics mode, defaults, map list, configuration, the
// own records, the serial ports; then the polling loop.

#include <string>
#include <string_view>

#include "core/program.h"

// The configuration file the command line asks for: "\CFIG313." and the three
// characters after the first "/", or "\CFIG313.TKO" without a "/".
std::string config_file_name(std::string_view command_line);

// Sets the graphics mode, falling back from 640x350 to 640x200 in 16 and
// then in 2 colours, and records the display kind and geometry.
void select_graphics_mode(Program& p);

// The start-up steps up to the loop, in order. Without the map list the
// program cannot run: ProgramEnded is thrown after the notice.
void start_up(Program& p, std::string_view command_line);

// start_up, then the polling loop; ends only through ProgramEnded.
[[noreturn]] void start(Program& p, std::string_view command_line);
