#pragma once
// The configuration file: 26 lines holding the persistent Settings, read at
// start and written when the operator asks (Alt-C).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"

inline constexpr int kConfigChannel = 3;
inline constexpr int kConfigLines = 26;

// Reads the file named by ConfigFileName. LastErrorCode is 53 when it is
// missing and 62 when it ends early (the fields read so far are kept).
void read_configuration(Program& p);
void read_configuration(Program& p, std::string_view file_name);

// The 26 lines as they are written, without line ends.
std::vector<std::string> configuration_lines(const Program& p);
// Writes the file through a temporary one that replaces it only once it is
// complete, so a failed write leaves the old file as it was. Returns false
// (after the error trap reported it) when the file could not be written.
bool write_configuration(Program& p, std::string_view file_name);

// What COM1: and COM2: stand for on this computer ("COM1: kiss-tcp:localhost:8001"),
// kept beside the configuration and written with it; read by main at start.
inline constexpr const char* kPortsFile = "\\PORTS";
bool write_ports_file(Program& p);

// One attempt at writing a whole file through a temporary one beside it (the
// name + ".NEW") that takes the file's place only once write_contents has
// written everything to the channel it is given and the copy is closed. On any
// failure the old file stays as it was and the unfinished copy goes. Every
// file the program writes goes this way. Returns 0 or the error code.
int write_through_temporary(FileSystem& files, std::string_view file_name, int channel,
                            const std::function<int(int channel)>& write_contents);

// After a failed write of CurrentFileName (the error trap has shown its
// short word): which file was not saved and why, as the operator reads it.
// tell_not_saved also holds it on row 25 for a while, so that traffic does
// not hide it, and returns it.
std::string not_saved_text(Program& p, int code);
std::string tell_not_saved(Program& p, int code);

// The file name for the extension the operator typed: "" gives
// "\CFIG313.TKO", a leading "/" is dropped, the rest is padded or cut to 3.
std::string configuration_file_for(std::string_view extension_answer);

// Alt-C: save or delete the configuration file.
void save_or_delete_configuration(Program& p);
