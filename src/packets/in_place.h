#pragma once
// Filling the working strings of intake in place. Most of them take a text
// as long as the one they hold (a status tag, a station key, a header padded
// to its width): that is a plain copy over the old text, with none of the
// general assign's work.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace in_place {

// s becomes t.
inline void set(std::string& s, std::string_view t) {
    if (s.size() != t.size()) {
        s.assign(t);
    } else if (!t.empty()) {
        std::memmove(s.data(), t.data(), t.size());
    }
}

// s becomes t blank-padded or cut to N characters (text::pad).
template <std::size_t N>
void set_padded(std::string& s, std::string_view t) {
    char padded[N];
    std::memset(padded, ' ', N);
    const std::size_t n = std::min(t.size(), N);
    if (n > 0) std::memcpy(padded, t.data(), n);
    set(s, std::string_view(padded, N));
}

}  // namespace in_place
