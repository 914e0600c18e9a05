// The wide store of a run of glyphs' cell keys, with AVX2 where the
// processor has it (see display_runs.h).
#include "platform/display_runs.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace display_runs {

#if defined(__x86_64__) && defined(__GNUC__)
namespace {
bool processor_has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}
const bool kHaveAvx2 = processor_has_avx2();

// Sixteen glyphs at a time: which of them set no pixel, from the nibbles of
// each byte through blank_bits; then four cells at a time, their keys made
// from the glyph bytes widened to 64 bits.
// The four cells of the low four bytes of g4 and blank4 (0xFF: a blank glyph).
template <bool kCountWaited>
[[gnu::target("avx2"), gnu::always_inline]] inline void store_four(
    __m128i g4, __m128i blank4, CellKey* wanted, const CellKey* drawn, const __m256i& glyph,
    const __m256i& blank, __m256i& shown4, __m256i& idle4) {
    const __m256i key = _mm256_blendv_epi8(_mm256_or_si256(_mm256_cvtepu8_epi64(g4), glyph), blank,
                                           _mm256_cvtepi8_epi64(blank4));
    auto* const wants = reinterpret_cast<__m256i*>(wanted);
    if constexpr (kCountWaited)
        idle4 = _mm256_sub_epi64(
            idle4, _mm256_cmpeq_epi64(_mm256_loadu_si256(wants), _mm256_setzero_si256()));
    const __m256i shows =
        _mm256_cmpeq_epi64(key, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(drawn)));
    _mm256_storeu_si256(wants, _mm256_andnot_si256(shows, key));
    shown4 = _mm256_sub_epi64(shown4, shows);
}

// The sum of the four lanes.
[[gnu::target("avx2"), gnu::always_inline]] inline int sum_lanes(const __m256i& v) {
    const __m128i two = _mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return static_cast<int>(_mm_cvtsi128_si64(two) + _mm_extract_epi64(two, 1));
}

template <bool kCountWaited>
[[gnu::target("avx2")]] std::size_t store_avx2(const unsigned char* glyphs, std::size_t count,
                                               CellKey* wanted, const CellKey* drawn,
                                               const RunColours& colours, int& shown, int& waited) {
    const auto* bits = reinterpret_cast<const __m128i*>(colours.blank_bits->data());
    const __m128i low_half = _mm_loadu_si128(bits), high_half = _mm_loadu_si128(bits + 1);
    const __m128i bit_of_high =
        _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m128i low_nibble_and_top = _mm_set1_epi8(static_cast<char>(0x8F));
    const __m128i top = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i every = colours.all_blank ? _mm_set1_epi8(-1) : _mm_setzero_si128();
    const __m256i glyph = _mm256_set1_epi64x(static_cast<long long>(colours.glyph));
    const __m256i blank = _mm256_set1_epi64x(static_cast<long long>(colours.blank));
    const __m256i zero = _mm256_setzero_si256();
    __m256i shown4 = zero, idle4 = zero;  // each lane counts its cells
    std::size_t k = 0;
    for (; k + 16 <= count; k += 16) {
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(glyphs + k));
        // A byte with the top bit clear looks in the low half, one with it
        // set in the high half (an index with the top bit set reads 0).
        const __m128i index = _mm_and_si128(g, low_nibble_and_top);
        const __m128i row = _mm_or_si128(_mm_shuffle_epi8(low_half, index),
                                         _mm_shuffle_epi8(high_half, _mm_xor_si128(index, top)));
        const __m128i bit =
            _mm_shuffle_epi8(bit_of_high, _mm_and_si128(_mm_srli_epi16(g, 4), nibble));
        const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(row, bit), bit), every);
        store_four<kCountWaited>(g, blanks, wanted + k, drawn + k, glyph, blank, shown4, idle4);
        store_four<kCountWaited>(_mm_srli_si128(g, 4), _mm_srli_si128(blanks, 4), wanted + k + 4,
                                 drawn + k + 4, glyph, blank, shown4, idle4);
        store_four<kCountWaited>(_mm_srli_si128(g, 8), _mm_srli_si128(blanks, 8), wanted + k + 8,
                                 drawn + k + 8, glyph, blank, shown4, idle4);
        store_four<kCountWaited>(_mm_srli_si128(g, 12), _mm_srli_si128(blanks, 12), wanted + k + 12,
                                 drawn + k + 12, glyph, blank, shown4, idle4);
    }
    shown += sum_lanes(shown4);
    if constexpr (kCountWaited) waited += static_cast<int>(k) - sum_lanes(idle4);
    return k;
}
}  // namespace

bool have_wide() { return kHaveAvx2; }

std::size_t store_wide(const unsigned char* glyphs, std::size_t count, CellKey* wanted,
                       const CellKey* drawn, const RunColours& colours, bool count_waited,
                       int& shown, int& waited) {
    if (!kHaveAvx2) return 0;
    return count_waited ? store_avx2<true>(glyphs, count, wanted, drawn, colours, shown, waited)
                        : store_avx2<false>(glyphs, count, wanted, drawn, colours, shown, waited);
}
#else
bool have_wide() { return false; }

std::size_t store_wide(const unsigned char*, std::size_t, CellKey*, const CellKey*,
                       const RunColours&, bool, int&, int&) {
    return 0;
}
#endif

}  // namespace display_runs
