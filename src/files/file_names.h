#pragma once
// Names of the program's data files and the screen list of them.

#include <string>
#include <string_view>

#include "core/program.h"

// A name whose second character is ":", or whose first is "\" or ".", is used
// as given; any other goes into the data folder of its kind ("BAKS", "HSTS",
// "LOGS").
std::string in_data_folder(std::string_view name, std::string_view folder);

// Prints the names of the files matching a pattern such as "BAKS\*.BK" from
// the cursor on, five to a row; "File not found" when there are none.
void print_file_list(Program& p, std::string_view pattern);
