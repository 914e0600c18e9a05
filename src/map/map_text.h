#pragma once
// Reading the map list and map files: items on a line separated by commas or
// blanks, the way the files were always read.

#include <string>
#include <string_view>
#include <vector>

namespace maptext {

// The items of a line: runs of characters between commas and blanks.
std::vector<std::string> items(std::string_view line);
// The number at the start of a line; anything after it is ignored.
float leading_number(std::string_view line);
// The text before the first comma (leading blanks dropped) and the rest after it.
void split_name(std::string_view line, std::string& name, std::string& rest);

}  // namespace maptext
