#pragma once
// Filling the working strings of intake in place. Most of them take a text
// as long as the one they hold (a status tag, a station key): that is a
// plain copy over the old text, with none of the general assign's work.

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

}  // namespace in_place
