#pragma once
// A run of glyphs printed on a text row, its cell keys stored sixteen cells
// at a time with AVX2 where the processor has it (the screen's print takes
// the rest of the run, and every run where it does not).

#include <array>
#include <cstddef>
#include <cstdint>

namespace display_runs {

using CellKey = std::uint64_t;

// The keys of one print's colours: glyph | c for a glyph c that sets a
// pixel, blank for one that sets none (and for every glyph when all_blank).
// blank_bits says which glyphs set no pixel: bit h of byte l is glyph
// h << 4 | l, and bit h - 8 of byte 16 + l is glyph h << 4 | l for h >= 8.
struct RunColours {
    CellKey glyph = 0;
    CellKey blank = 0;
    bool all_blank = false;
    const std::array<std::uint8_t, 32>* blank_bits = nullptr;
};

// Whether store_wide does anything on this processor.
bool have_wide();

// For the first count / 16 * 16 glyphs: wanted[k] takes the glyph's key, or
// nothing (0) where drawn[k] shows that key already. Adds to shown the cells
// that show their key already and, with count_waited, to waited the cells
// whose wanted was not 0 before. Returns how many cells it stored (0 when
// the processor has no AVX2).
std::size_t store_wide(const unsigned char* glyphs, std::size_t count, CellKey* wanted,
                       const CellKey* drawn, const RunColours& colours, bool count_waited,
                       int& shown, int& waited);

}  // namespace display_runs
