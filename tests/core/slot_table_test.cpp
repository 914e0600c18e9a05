// Slot tables against plain arrays that move every value, over random steps.
#include "core/slot_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Both the table and the plain vector have this many slots, numbered 0 to 61.
constexpr std::size_t kSlots = 62;

// Short texts stay in the string itself, long ones live on the heap: a move
// treats the two differently.
std::string text_of(std::mt19937& random) {
    // About a third of the texts have 40 to 139 characters, the others 0 to 11, so empty strings
    // occur as well.
    const std::size_t length = random() % 3 == 0 ? 40 + random() % 100 : random() % 12;
    std::string s(length, ' ');
    for (char& ch : s) ch = static_cast<char>('A' + random() % 26);
    return s;
}

// Two slots first < last, mostly the run a full table moves.
std::pair<std::size_t, std::size_t> run_of(std::mt19937& random, std::size_t slots) {
    if (random() % 3 == 0) return {1, slots - 2};
    const std::size_t first = random() % (slots - 1);
    // With 62 slots, first is at most 60, so the divisor is at least 1 and last stays between
    // first + 1 and 61. The two are never equal.
    return {first, first + 1 + random() % (slots - 1 - first)};
}

TEST(SlotTable, MovesAndSwapsAsMovingEveryString) {
    // The fixed seed makes each run take the same steps, so a step number in a failure message can
    // be reached again.
    std::mt19937 random(18);
    SlotTable<std::string, kSlots> table;
    std::vector<std::string> plain(kSlots);
    for (int step = 0; step < 20000; ++step) {
        const auto what = random() % 10;
        if (what < 5) {
            const std::size_t s = random() % kSlots;
            const std::string text = text_of(random);
            table[s] = text;
            plain[s] = text;
        } else if (what < 8) {
            const auto [first, last] = run_of(random, kSlots);
            // Drops the value in slot first, moves those up to last down by one and leaves slot
            // last empty. The plain vector does the same by moving front to back, which is right
            // for an overlap whose target lies before its source.
            table.close_gap(first, last);
            // As the table used to: every value of the run moves down one.
            std::move(plain.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                      plain.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                      plain.begin() + static_cast<std::ptrdiff_t>(first));
            ASSERT_EQ(table[last], "") << "step " << step << ": slot " << last << " left behind";
        } else {
            const std::size_t i = random() % kSlots, j = random() % kSlots;
            // The two numbers may be equal; the swap must then change nothing.
            table.swap_slots(i, j);
            std::swap(plain[i], plain[j]);
        }
        // Compares all slots after each step, so slots outside the run or the pair are shown to be
        // untouched too.
        for (std::size_t s = 0; s < kSlots; ++s) {
            ASSERT_EQ(table[s], plain[s]) << "step " << step << ", slot " << s;
        }
    }
    // Iterating, copying and comparing go by slot, wherever a value is kept.
    EXPECT_TRUE(std::equal(table.begin(), table.end(), plain.begin(), plain.end()));
    const SlotTable<std::string, kSlots> copy = table;
    EXPECT_TRUE(copy == table);
    // Filled slot by slot with no move or swap, so it is equal to the other table only if
    // comparing goes by slot number and not by where each value is stored.
    SlotTable<std::string, kSlots> in_order;
    for (std::size_t s = 0; s < kSlots; ++s) in_order[s] = plain[s];
    EXPECT_TRUE(in_order == table);
    in_order[7] += "x";
    EXPECT_FALSE(in_order == table);
}

TEST(SlotTable, ValuesAreInSlotOrderUntilASlotMoves) {
    SlotTable<std::string, 4> table;
    for (auto& value : table) value = "v";
    table[2] = "two";
    // The direct pointer is there only while values lie in slot order. One close_gap or swap_slots
    // ends that, even a swap of two empty slots, so a caller needs another way for nullptr.
    const std::string* values = table.values_in_slot_order();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values[2], "two");
    table.close_gap(1, 2);
    EXPECT_EQ(table.values_in_slot_order(), nullptr);
    EXPECT_EQ(table[1], "two");
    SlotTable<std::string, 4> swapped;
    swapped.swap_slots(1, 3);
    EXPECT_EQ(swapped.values_in_slot_order(), nullptr);
}

TEST(SlotColumns, MoveAndSwapAsMovingEveryColumn) {
    constexpr std::size_t kColumns = 26, kCountSlots = 61;
    std::mt19937 random(26);
    SlotColumns<std::int16_t, kColumns, kCountSlots> counts;
    // Starts at zero and is compared from the first step on, so a new SlotColumns must hold zeros
    // as well.
    std::array<std::array<std::int16_t, kCountSlots>, kColumns> plain{};
    for (int step = 0; step < 20000; ++step) {
        const auto what = random() % 10;
        if (what < 5) {
            const std::size_t c = random() % kColumns, s = random() % kCountSlots;
            const auto value = static_cast<std::int16_t>(random() % 1000);
            counts[c][s] = value;
            plain[c][s] = value;
        } else if (what < 7) {
            const auto [first, last] = run_of(random, kCountSlots);
            // One call moves the slots in all 26 columns together. Unlike the string table, it
            // does not empty slot last: a count of 7 there is afterwards in both last - 1 and
            // last.
            counts.close_gap(first, last);
            // As the table used to: each column moves, slot `last` keeps its count.
            for (auto& column : plain)
                std::memmove(column.data() + first, column.data() + first + 1,
                             (last - first) * sizeof column[0]);
        } else if (what < 9) {
            const std::size_t i = random() % kCountSlots, j = random() % kCountSlots;
            counts.swap_slots(i, j);
            for (auto& column : plain) std::swap(column[i], column[j]);
        } else {
            const std::size_t s = random() % kCountSlots;
            // Zeroes one slot across all columns, which is how a caller empties the slot that
            // close_gap leaves filled.
            counts.clear_slot(s);
            for (auto& column : plain) column[s] = 0;
        }
        for (std::size_t c = 0; c < kColumns; ++c) {
            for (std::size_t s = 0; s < kCountSlots; ++s) {
                ASSERT_EQ(counts[c][s], plain[c][s])
                    << "step " << step << ", [" << c << "][" << s << "]";
            }
        }
    }
    // Each column in turn, through the slot numbers.
    int column_number = 0;
    // Writing through the loop variable must reach the table itself: columns 0 to 25 get their own
    // number in slot 5, which is read back below through a const reference.
    for (auto& column : counts) column[5] = static_cast<std::int16_t>(column_number++);
    EXPECT_EQ(column_number, 26);
    const auto& read_only = counts;
    EXPECT_EQ(read_only[25][5], 25);
    EXPECT_EQ(read_only[0][5], 0);
}

}  // namespace
