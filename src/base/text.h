#pragma once
// The one vocabulary for fixed-width records and BASIC-style text: columns
// count from 1, a column past the end reads as empty, and nothing here ever
// reads or writes out of bounds.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace text {

// Columns from..to inclusive (1-based); the part past the end is simply missing.
std::string cols(std::string_view s, int from, int to);
// From column `from` for n characters (MID$); n < 0 means to the end.
std::string mid(std::string_view s, int from, int n = -1);
std::string left(std::string_view s, int n);
// The same columns as views into s, for reading them where they lie (valid
// as long as what s views is).
inline std::string_view mid_view(std::string_view s, int from, int n = -1) {
    if (from < 1) from = 1;
    const auto start = static_cast<std::size_t>(from - 1);
    if (start >= s.size()) return {};
    return s.substr(start, n < 0 ? std::string_view::npos : static_cast<std::size_t>(n));
}
inline std::string_view cols_view(std::string_view s, int from, int to) {
    return to < from ? std::string_view() : mid_view(s, from, to - from + 1);
}
std::string right(std::string_view s, int n);
// The character at a column, or a blank past the end.
inline char at(std::string_view s, int column) {
    if (column < 1 || static_cast<std::size_t>(column) > s.size()) return ' ';
    return s[static_cast<std::size_t>(column - 1)];
}

// Overwrites rec from column `column` with v, growing rec with blanks when it
// is shorter; the record keeps at least its length.
void put(std::string& rec, int column, std::string_view v);
// Blank-pads or cuts to exactly width characters.
std::string pad(std::string_view s, int width);
// The same into out, reusing its storage (s must not view out).
void pad_into(std::string& out, std::string_view s, int width);
// A record of `width` blanks.
inline std::string blanks(int width) { return std::string(width > 0 ? width : 0, ' '); }

// Writes a record into `out` (reusing its storage) as `width` blanks with
// parts copied over them one after another, each cut where the record ends.
// No part may view `out`.
class BlankRecord {
  public:
    BlankRecord(std::string& out, std::size_t width) {
        out.assign(width, ' ');
        begin_ = out.data();
        width_ = width;
    }
    BlankRecord& put(std::string_view part) {
        const std::size_t n = std::min(part.size(), width_ - at_);
        if (n > 0) std::memcpy(begin_ + at_, part.data(), n);
        at_ += n;
        return *this;
    }
    // The next part goes at 0-based offset `at` (or the record's end).
    BlankRecord& skip_to(std::size_t at) {
        at_ = std::min(at, width_);
        return *this;
    }

  private:
    char* begin_;
    std::size_t width_;
    std::size_t at_ = 0;
};

std::string rtrim(std::string_view s);  // trailing blanks removed
// s without its trailing blanks; a long text (records are padded with long
// runs of blanks) is looked at sixteen characters at a time.
std::string_view rtrim_long(std::string_view s);
inline std::string_view rtrim_view(std::string_view s) {
    if (s.size() >= 16) return rtrim_long(s);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}
std::string ltrim(std::string_view s);  // leading blanks removed
std::string trim(std::string_view s);
std::string upper(std::string_view s);
// Control characters (below 32) and DEL become blanks, in place: text from
// outside is shown and stored so, never as the bytes that came.
void blank_controls(std::string& s);
// Whether s holds a control character or DEL.
bool has_controls(std::string_view s);
// Whether s upper-cased is exactly `capitals` (given in capitals).
bool upper_is(std::string_view s, std::string_view capitals);

// 1-based position of needle in hay at or after start, 0 when absent (INSTR).
int instr(std::string_view hay, std::string_view needle, int start = 1);

// The leading number of a text (VAL): blanks skipped, sign, digits, point,
// exponent; 0 when there is none.
namespace detail {
float val_in_general(std::string_view s);
inline constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
}  // namespace detail
// Most fields the station reads are nothing but digits and at most one
// point, read here in place. With at most 15 digits the whole number and the
// power of ten are exact doubles, so their quotient is the correctly rounded
// value; anything else is read in general.
inline float val(std::string_view s) {
    if (s.empty() || s.size() > 15) return detail::val_in_general(s);
    std::uint64_t whole = 0;
    int decimals = 0;
    bool point = false, any = false;
    for (const char c : s) {
        if (c >= '0' && c <= '9') {
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
            any = true;
            if (point) ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return detail::val_in_general(s);
        }
    }
    if (!any) return detail::val_in_general(s);
    return static_cast<float>(static_cast<double>(whole) / detail::kTens[decimals]);
}

// v cut towards zero to a whole number when it lies within low..high (both
// well inside an int), else `outside`. Numbers read from outside are checked
// so before they become integers: three columns can read "9E9", far beyond
// any int, and a float that is no int has no conversion.
inline int whole_within(float v, int low, int high, int outside) {
    const double d = static_cast<double>(v);
    if (!(d >= static_cast<double>(low) && d <= static_cast<double>(high))) return outside;
    return static_cast<int>(d);
}

// A number as STR$ gives it: a blank or "-", at most 7 significant digits,
// no leading zero before the point (" 5", "-2.5", " .25", " 1E+07").
std::string str(float x);
// A number as PRINT writes it into a file or on screen: str() and one blank.
inline std::string print_number(float x) { return str(x) + " "; }

// The three-character numeric field: the decimal text of n padded on the left
// with "0", last three characters kept ("7" -> "007", "1234" -> "234").
std::string three_digits(long n);
std::string three_digits(std::string_view digits);

// n digits with leading zeros (for times such as DDHHMM); the last n kept.
std::string zero_pad(long value, int n);

}  // namespace text
