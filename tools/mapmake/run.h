#pragma once
// The command line of teko-mapmake, callable from tests.

#include <ostream>
#include <string>
#include <vector>

namespace mapmake {

// Runs the tool with its arguments (without the program name); returns the
// exit status. Results go to files, list lines and reports to `out`,
// complaints to `err`.
int run_mapmake(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mapmake
