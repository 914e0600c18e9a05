/*
 * Places data file names in their folder and prints a file list in columns.
 */
#include "files/file_names.h"

#include <vector>

#include "base/text.h"

std::string in_data_folder(std::string_view name, std::string_view folder) {
    // "NET.BK" with folder "BAKS" becomes "BAKS\NET.BK"; "C:NET.BK" stays.
    if (text::at(name, 2) == ':' || text::at(name, 1) == '\\' || text::at(name, 1) == '.')
        return std::string(name);
    return std::string(folder) + "\\" + std::string(name);
}

void print_file_list(Program& p, std::string_view pattern) {
    Display& d = p.io.display;
    std::vector<std::string> names;
    if (p.io.files.list(pattern, names) != 0 || names.empty()) {
        d.print("File not found");
        return;
    }
    constexpr int kPerRow = 5;
    constexpr int kZone = 16;
    std::string row;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Names are cut to 14 characters in zones of 16, leaving two blanks between them; five
        // zones fill 80 columns.
        row += text::pad(text::left(names[i], kZone - 2), kZone);
        if ((i + 1) % kPerRow == 0 || i + 1 == names.size()) {
            d.print(text::rtrim(row));
            row.clear();
        }
    }
}
