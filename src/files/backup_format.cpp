/*
 * Turns the station's tables and map view into the text of a backup, and such text back into a
 * picture, without touching a file or changing a live table. For a save, picture_of copies the
 * tables and backup_text prints the copy. For a load, parse_backup cuts the text into lines and
 * tokens and checks them. The four counts of the header rule all that follows: how many lines
 * belong to each table and how many hourly counts must be there. Writer and reader therefore have
 * to keep the same order of parts.
 */
#include "files/backup_format.h"

#include <cmath>

#include "base/text.h"

namespace {

// The largest counts a picture can hold: those the tables never pass.
constexpr int kMostLatest = kMaxLatest - 1;
constexpr int kMostPosits = kMaxPosits - 1;
constexpr int kMostColumns = kHourColumns - 1;

std::string zoned(float v) { return text::pad(text::print_number(v), 14); }

// Splits a file's text into lines (CR LF, LF or a lone CR); a Ctrl-Z ends the
// text, as it ends a DOS text file.
std::vector<std::string_view> split_lines(std::string_view s) {
    // The lines are views into the caller's text, which must outlive them. Empty lines are kept,
    // since a record is known only by its place: "A", two line ends and "B" give three lines.
    if (const auto z = s.find('\x1a'); z != std::string_view::npos) s = s.substr(0, z);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r' && s[i] != '\n') continue;
        lines.push_back(s.substr(start, i - start));
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Picks up a last line without a line end, which is how the hourly counts are written. Text
    // that does end in a line end gets no extra empty line.
    if (start < s.size()) lines.push_back(s.substr(start));
    return lines;
}

bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t'; }

// A run of separators counts as one, so "1, 2" and "1 2" both give two tokens and no token is
// empty.
std::vector<std::string_view> tokens(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && is_separator(s[i])) ++i;
        const std::size_t start = i;
        while (i < s.size() && !is_separator(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A number as the program prints it: sign, digits, point, digits, exponent.
bool number_of(std::string_view t, float& v) {
    // Digits are counted on both sides of the point together: ".5" and "5." pass, "-" and "." do
    // not.
    std::size_t i = 0, digits = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    for (; i < t.size() && is_digit(t[i]); ++i) ++digits;
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && is_digit(t[i]); ++i) ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        std::size_t exp_digits = 0;
        for (; i < t.size() && is_digit(t[i]); ++i) ++exp_digits;
        if (exp_digits == 0) return false;
    }
    // The whole token must have been used up, so "12x" is refused and not read as 12.
    if (i != t.size()) return false;
    std::string plain(t);
    for (char& c : plain)
        if (c == 'D' || c == 'd') c = 'E';
    v = text::val(plain);
    // The form sets no bound on the exponent, so the value itself still has to prove finite.
    return std::isfinite(v);
}

// Takes "20" or "2E1" as 20 but refuses "1.5". The range is checked on the float, before the cast,
// so the cast cannot overflow; `out` keeps its old value on failure.
bool whole_of(std::string_view t, int low, int high, int& out) {
    float v = 0;
    if (!number_of(t, v) || v != std::floor(v) || v < static_cast<float>(low) ||
        v > static_cast<float>(high))
        return false;
    out = static_cast<int>(v);
    return true;
}

bool has_binary(std::string_view line) { return line.find('\0') != std::string_view::npos; }

}  // namespace

BackupPicture picture_of(const Program& p) {
    const StationTables& t = p.tables;
    BackupPicture b;
    b.L = t.LatestCount;
    b.P = t.PositCount;
    b.A = t.LogPosition;
    b.H = t.HourColumn;
    b.Lat = p.settings.MapCenterLat;
    b.Lon = p.settings.MapCenterLon;
    b.Range = p.settings.MapRange;
    for (int s = 1; s <= b.L; ++s) b.Latest.push_back(text::rtrim(slot_of(t.LatestList, s)));
    for (int s = 1; s <= b.P; ++s) b.Posits.push_back(text::rtrim(slot_of(t.PositList, s)));
    for (int s = 1; s <= b.A; ++s) b.Beacons.push_back(text::rtrim(slot_of(t.AllBeaconList, s)));
    // Slot 0 is counted along with slots 1..L, so there are H * (L + 1) numbers: 9 for L = 2 and H
    // = 3. The column is the outer loop, an order the file carries over unchanged.
    for (int c = 1; c <= b.H; ++c) {
        for (int s = 0; s <= b.L; ++s) b.Counts.push_back(slot_of(slot_of(t.HourlyCounts, c), s));
    }
    return b;
}

// The header is printed from L, P, A and H but the lines from the vectors, so these must agree or
// parse_backup will refuse the text.
std::string backup_text(const BackupPicture& b) {
    const std::string crlf = "\r\n";
    std::string out = zoned(static_cast<float>(b.L)) + zoned(static_cast<float>(b.P)) +
                      zoned(static_cast<float>(b.A)) + text::print_number(static_cast<float>(b.H)) +
                      crlf;
    out +=
        text::print_number(b.Lat) + text::print_number(b.Lon) + text::print_number(b.Range) + crlf;
    for (const auto* table : {&b.Latest, &b.Posits, &b.Beacons}) {
        for (const std::string& record : *table) {
            // A record is one line of text: a control character in it (which
            // would end the line, the file, or make the reader refuse it)
            // goes out as a blank.
            if (text::has_controls(record)) {
                std::string shown = record;
                text::blank_controls(shown);
                out += shown;
            } else {
                out += record;
            }
            out += crlf;
        }
    }
    // Nothing is put between the numbers here: what separates them has to come from print_number.
    // The same holds for the view line.
    for (const std::int16_t n : b.Counts) out += text::print_number(n);
    return out;
}

// Each refusal sets `problem` and leaves `out` untouched, because the parts are gathered in a
// local picture.
bool parse_backup(std::string_view contents, BackupPicture& out, std::string& problem) {
    const std::vector<std::string_view> lines = split_lines(contents);
    BackupPicture b;
    if (lines.empty()) {
        problem = "it is empty";
        return false;
    }
    const auto header = tokens(lines[0]);
    if (header.size() != 4 || !whole_of(header[0], 0, kMostLatest, b.L) ||
        !whole_of(header[1], 0, kMostPosits, b.P) || !whole_of(header[2], 0, kLastLogSlot, b.A) ||
        !whole_of(header[3], 0, kMostColumns, b.H)) {
        problem = "its first line is not four counts the tables can hold";
        return false;
    }
    if (lines.size() < 2) {
        problem = "it ends early";
        return false;
    }
    const auto view = tokens(lines[1]);
    if (view.size() != 3 || !number_of(view[0], b.Lat) || !number_of(view[1], b.Lon) ||
        !number_of(view[2], b.Range)) {
        problem = "its second line is not a map view";
        return false;
    }
    const std::size_t records = static_cast<std::size_t>(b.L + b.P + b.A);
    // Checked before the records are read, so that lines[next] in the loop below stays within the
    // vector.
    if (lines.size() < 2 + records) {
        problem = "it ends early";
        return false;
    }
    std::size_t next = 2;
    for (auto [table, n] : {std::pair{&b.Latest, b.L}, {&b.Posits, b.P}, {&b.Beacons, b.A}}) {
        for (int i = 0; i < n; ++i, ++next) {
            // Tested on the raw line, before its controls are blanked. The number lines need no
            // such test: a NUL there becomes part of a token, which number_of refuses.
            if (has_binary(lines[next])) {
                problem = "it holds binary bytes";
                return false;
            }
            // A backup comes from outside too: what the station never stores
            // (a control character) is read as the blank it would have saved.
            std::string& record = table->emplace_back(lines[next]);
            text::blank_controls(record);
        }
    }
    const std::size_t counts = static_cast<std::size_t>(b.H) * static_cast<std::size_t>(b.L + 1);
    // All remaining lines are read, so the counts may be spread over several lines, and blank
    // lines at the end do no harm.
    for (; next < lines.size(); ++next) {
        for (const std::string_view t : tokens(lines[next])) {
            int n = 0;
            // The size is compared before the number is added, so one number too many refuses the
            // file. The range is that of int16_t, so the cast below loses nothing.
            if (b.Counts.size() == counts || !whole_of(t, -32768, 32767, n)) {
                problem = "its hourly counts are not what its first line announces";
                return false;
            }
            b.Counts.push_back(static_cast<std::int16_t>(n));
        }
    }
    if (b.Counts.size() != counts) {
        problem = "it ends early";
        return false;
    }
    out = std::move(b);
    return true;
}
