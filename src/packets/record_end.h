#pragma once
// Where the text of a station's record ends. The records are padded with long
// runs of blanks (a LatestList record is 120 wide), so they are looked
// through from the end sixteen characters at a time.

#include <string_view>

#include "base/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace record_end {

// The record without its trailing blanks, as text::rtrim_view gives it.
inline std::string_view trimmed(std::string_view s) {
#if defined(__SSE2__)
    std::size_t n = s.size();
    const __m128i blanks = _mm_set1_epi8(' ');
    for (; n >= 16; n -= 16) {
        const __m128i sixteen =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + n - 16));
        const auto others =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, blanks))) & 0xFFFFu;
        // The last of the sixteen that is no blank ends the text.
        if (others != 0)
            return s.substr(0, n - 16 + static_cast<std::size_t>(32 - __builtin_clz(others)));
    }
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
#else
    return text::rtrim_view(s);
#endif
}

}  // namespace record_end
