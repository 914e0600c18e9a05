/*
 * Parses the text of map files and map lists into plain structs. Both readers cut the text into
 * lines, take the header numbers by position and then walk the remaining lines. On failure they
 * return false and set the error text. A text shorter than its header leaves the result untouched,
 * but a later failure leaves it partly filled.
 */
#include "mapread.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/text.h"

namespace mapmake {

namespace {

// Carriage returns are dropped wherever they stand, so both kinds of line ending read alike. A
// last line without a newline still counts, while a final newline adds no empty line.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

// Numbers of a line, separated by commas or blanks; false on anything else,
// unless lenient, when the numbers up to the first other item count.
bool numbers_of(const std::string& line, std::vector<double>& out, bool lenient = false) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ',' || line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        const char* start = line.c_str() + i;
        char* end = nullptr;
        double v = std::strtod(start, &end);
        // strtod did not move, so this is no number. A lenient caller gets true with what was
        // collected so far and has to check the count itself.
        if (end == start) return lenient;
        out.push_back(v);
        i += static_cast<size_t>(end - start);
    }
    return true;
}

// The items of a line: runs of characters between commas and blanks.
std::vector<std::string> items_of(const std::string& line) {
    std::vector<std::string> items;
    std::string cur;
    for (char c : line) {
        if (c == ',' || c == ' ' || c == '\t') {
            // Runs of separators make no empty items: "5,,7" gives two.
            if (!cur.empty()) items.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) items.push_back(cur);
    return items;
}

bool number(const std::string& item, double& v) {
    char* end = nullptr;
    v = std::strtod(item.c_str(), &end);
    // The whole item must be used up, so "12x" fails here, whereas numbers_of would first take the
    // 12.
    return end != item.c_str() && *end == '\0';
}

// Items of a label line: the text up to a comma, then numbers.
bool label_of(const std::string& line, ReadLabel& l) {
    size_t comma = line.find(',');
    if (comma == std::string::npos) return false;
    l.text = text::trim(line.substr(0, comma));
    std::vector<double> v;
    // Strict reading: a word after the numbers spoils the label line, but numbers beyond the third
    // are ignored.
    if (!numbers_of(line.substr(comma + 1), v) || v.size() < 3) return false;
    l.lat = v[0];
    l.lon_west = v[1];
    l.max_range = v[2];
    return true;
}

}  // namespace

bool read_map_text(const std::string& text, ReadMap& out, std::string& error) {
    std::vector<std::string> lines = split_lines(text);
    if (lines.size() < 8) {
        error = "shorter than its header";
        return false;
    }
    out = {};
    out.origin_lat = text::val(lines[0]);
    out.origin_lon_west = text::val(lines[1]);
    out.units = text::val(lines[2]);
    // Lines four to eight are passed over, the written record count among them; the records run
    // until the label-section record or the end of the text.
    size_t n = 8;
    // Point records: numbers in pairs, possibly across lines; a pen record
    // (x = 0) carries a colour and the rest of its line is skipped.
    std::vector<double> pending;
    bool labels_next = false;
    // The step to the next line still happens after labels_next is set, so n is then at the first
    // label line.
    for (; n < lines.size() && !labels_next; ++n) {
        std::vector<std::string> items = items_of(lines[n]);
        for (size_t i = 0; i < items.size(); ++i) {
            double v = 0;
            if (!number(items[i], v)) {
                error = "line " + std::to_string(n + 1) + " has " + items[i] + " for a number";
                return false;
            }
            pending.push_back(v);
            // A first number without its partner waits for the next item, even on the next line.
            if (pending.size() < 2) continue;
            ReadRecord r{std::lround(pending[0]), std::lround(pending[1]), 0};
            pending.clear();
            // A point does not end the line, so "1,2,3,4" gives two points.
            if (r.x != 0) {
                out.records.push_back(r);
                continue;
            }
            // In "0,0,10" the item after the pair is the colour, 10. If it is absent or no number
            // the colour stays 0, and the label-section record has none.
            if (i + 1 < items.size() && r.y != -1) {
                double c = 0;
                if (number(items[i + 1], c)) r.colour = std::lround(c);
            }
            out.records.push_back(r);
            labels_next = r.y == -1;
            break;
        }
    }
    // A file that ends without the label-section record is accepted, with no labels.
    if (!labels_next) return true;  // no label section
    for (; n < lines.size(); ++n) {
        if (text::trim(lines[n]).empty()) continue;
        ReadLabel l;
        if (!label_of(lines[n], l)) {
            error = "label line " + std::to_string(n + 1) + " is not text, lat, lon, range";
            return false;
        }
        out.labels.push_back(l);
    }
    return true;
}

// Takes three numbers from the top, skips to the "* BEGIN *" line, then reads one map from each
// line that looks like an entry.
bool read_list_text(const std::string& text, ReadList& out, std::string& error) {
    std::vector<std::string> lines = split_lines(text);
    if (lines.size() < 4) {
        error = "shorter than its header";
        return false;
    }
    out = {};
    out.lat = text::val(lines[0]);
    out.lon_west = text::val(lines[1]);
    out.range = text::val(lines[2]);
    size_t n = 3;
    while (n < lines.size() && lines[n] != "* BEGIN *") ++n;
    if (n == lines.size()) {
        error = "no * BEGIN * line";
        return false;
    }
    // The first step moves past the "* BEGIN *" line. Entries after the 120th are ignored without
    // an error.
    for (++n; n < lines.size() && out.maps.size() < 120; ++n) {
        ListEntry e;
        size_t comma = lines[n].find(',');
        // Lines without a comma, with no name or with a name starting with "*" count as remarks
        // and are skipped. Any other line must carry its three numbers.
        if (comma == std::string::npos) continue;
        e.name = text::trim(lines[n].substr(0, comma));
        if (e.name.empty() || e.name[0] == '*') continue;
        std::vector<double> v;
        std::string rest = lines[n].substr(comma + 1);
        // Lenient, so words may follow the numbers: "A.MAP, 40, 90, 300 old" is accepted.
        if (!numbers_of(rest, v, true) || v.size() < 3) {
            error = "map line " + std::to_string(n + 1) + " is not name, lat, lon, range";
            return false;
        }
        e.lat = v[0];
        e.lon_west = v[1];
        e.range = v[2];
        out.maps.push_back(e);
    }
    return true;
}

bool read_file(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    contents.clear();
    char buf[65536];
    // The last, short block makes read fail but still has bytes to keep, hence the second test:
    // 100000 bytes arrive as 65536 and then 34464.
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        contents.append(buf, static_cast<size_t>(in.gcount()));
    return true;
}

}  // namespace mapmake
