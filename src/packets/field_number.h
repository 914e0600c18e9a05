#pragma once
// A fixed-width numeric field of a stored record read as VAL reads it, with
// the common case done in place: nothing but digits and at most one point.
// Anything else (blanks, signs, letters, exponents) goes to text::val, so the
// value is always the one text::val gives.

#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace fields {

// Columns from..to (1-based) of s, the part past the end missing (cols_view).
inline std::string_view columns(std::string_view s, int from, int to) {
    const auto start = static_cast<std::size_t>(from - 1);
    if (start >= s.size()) return {};
    return s.substr(start, static_cast<std::size_t>(to - from + 1));
}

inline constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

inline float number(std::string_view f) {
    // At most 15 digits: the whole number and the power of ten are exact
    // doubles, so the quotient is the correctly rounded value, as val's.
    if (f.empty() || f.size() > 15) return text::val(f);
    std::uint64_t whole = 0;
    int decimals = 0;
    bool point = false, any = false;
    for (const char c : f) {
        if (c >= '0' && c <= '9') {
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
            any = true;
            if (point) ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return text::val(f);
        }
    }
    if (!any) return text::val(f);
    return static_cast<float>(static_cast<double>(whole) / kTens[decimals]);
}

}  // namespace fields
