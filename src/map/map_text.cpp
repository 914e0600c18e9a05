/*
 * Splits text lines into items, a leading number, or a name and the remainder, working on each
 * line alone.
 */
#include "map/map_text.h"

#include "base/text.h"

namespace maptext {

std::vector<std::string> items(std::string_view line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == ',' || c == ' ' || c == '\t') {
            // Only a non-empty run is kept, so "A,,5" gives two items, A and 5.
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

float leading_number(std::string_view line) { return text::val(line); }

void split_name(std::string_view line, std::string& name, std::string& rest) {
    const int comma = text::instr(line, ",");
    if (comma == 0) {
        name = text::trim(line);
        rest.clear();
        return;
    }
    name = text::trim(text::left(line, comma - 1));
    // Columns count from 1, so comma + 1 starts just past it.
    rest = text::mid(line, comma + 1);
}

}  // namespace maptext
