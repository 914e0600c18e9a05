/*
 * Checks store_wide, which stores the keys of many cells in one call, against a loop that takes
 * one cell at a time. Each round makes random glyphs, colours and stored keys, runs store_wide on
 * a copy of the wanted keys, then runs the plain loop on the originals for as many cells as were
 * handled. Keys and counts must agree, and the cells after those must be untouched.
 */
#include "platform/display_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using display_runs::CellKey;

// The keys a run stores, one cell at a time.
struct PlainRun {
    std::vector<CellKey> wanted;
    int shown = 0, waited = 0;
};

// The reference result. A cell whose drawn key is already right counts as shown and wants nothing,
// stored as 0; otherwise its new key is stored. The wanted keys come by value, so the caller's
// stay as they were.
PlainRun plain_run(const std::vector<unsigned char>& glyphs, std::size_t count,
                   std::vector<CellKey> wanted, const std::vector<CellKey>& drawn,
                   const std::array<bool, 256>& blank, const display_runs::RunColours& colours,
                   bool count_waited) {
    PlainRun out;
    for (std::size_t k = 0; k < count; ++k) {
        const CellKey key =
            colours.all_blank || blank[glyphs[k]] ? colours.blank : colours.glyph | glyphs[k];
        // This has to read the old key before the line below replaces it.
        if (count_waited) out.waited += wanted[k] != 0;
        const bool shows = drawn[k] == key;
        out.shown += shows;
        wanted[k] = shows ? 0 : key;
    }
    out.wanted = std::move(wanted);
    return out;
}

}  // namespace

// The wide store leaves the same keys and counts as storing the cells one at
// a time, for every byte, any set of blank glyphs and cells that show their
// key already, another key or nothing, waiting or not.
TEST(DisplayRuns, WideStoreMatchesTheCellByCellOne) {
    std::mt19937 rng(5);
    auto any = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
    for (int round = 0; round < 4000; ++round) {
        std::array<bool, 256> blank{};
        // A quarter of the rounds has no blank glyphs and a quarter has only blank ones. In the
        // rest a glyph is blank with a chance between 1 in 8 and 1 in 47.
        const unsigned blank_odds = round % 4 == 0 ? 0 : round % 4 == 1 ? 1 : 8 + any(40);
        for (auto& b : blank) b = blank_odds == 1 || (blank_odds != 0 && any(blank_odds) == 0);
        std::array<std::uint8_t, 32> bits{};
        // The same flags as bits: the top bit and low four bits of the glyph pick the byte, the
        // three between pick the bit. Glyph 0xDB is byte 16 + 11 = 27, bit 5.
        for (unsigned c = 0; c < 256; ++c)
            if (blank[c])
                bits[(c >> 7) * 16 + (c & 15)] |= static_cast<std::uint8_t>(1u << ((c >> 4) & 7));
        const auto fg = static_cast<CellKey>(any(16)), bg = static_cast<CellKey>(any(16));
        const display_runs::RunColours colours{0x02000000u | bg << 16 | fg << 8,
                                               0x01000000u | bg << 16, any(8) == 0, &bits};
        const std::size_t count = any(100);
        std::vector<unsigned char> glyphs(count);
        for (auto& g : glyphs) g = static_cast<unsigned char>(any(256));
        std::vector<CellKey> wanted(count), drawn(count);
        for (std::size_t k = 0; k < count; ++k) {
            wanted[k] = any(2) ? 0 : (CellKey{rng()} << 32 | rng());
            switch (any(4)) {
                case 0:
                    drawn[k] = 0;
                    break;
                case 1:
                    drawn[k] = colours.blank;
                    break;
                case 2:
                    drawn[k] = colours.glyph | glyphs[k];
                    break;
                default:
                    drawn[k] = colours.glyph | any(256);
                    break;
            }
        }
        const bool count_waited = any(2) != 0;
        std::vector<CellKey> stored = wanted;
        int shown = 0, waited = 0;
        const std::size_t done =
            display_runs::store_wide(glyphs.data(), count, stored.data(), drawn.data(), colours,
                                     count_waited, shown, waited);
        // Only whole groups of 16 are handled: 99 cells give 96.
        ASSERT_EQ(done, display_runs::have_wide() ? count / 16 * 16 : 0) << "round " << round;
        const PlainRun plain = plain_run(glyphs, done, wanted, drawn, blank, colours, count_waited);
        for (std::size_t k = 0; k < count; ++k)
            ASSERT_EQ(stored[k], k < done ? plain.wanted[k] : wanted[k])
                << "round " << round << " cell " << k;
        EXPECT_EQ(shown, plain.shown) << "round " << round;
        EXPECT_EQ(waited, plain.waited) << "round " << round;
    }
}
