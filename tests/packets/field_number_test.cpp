// The in-place reader of numeric record fields against VAL itself.
#include "packets/field_number.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "base/text.h"

namespace {

// Compares the stored bits, not the values: 0 and -0 count as different here, and two NaNs with
// the same bits as equal, where == would say the opposite both times.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(FieldNumber, ReadsEveryTextAsValDoes) {
    // Chosen by hand for the places where a quick digit reader can part from VAL: no text, blanks
    // before or after the digits, a lone or second point, an exponent with no digits, a sign, and
    // numbers of fifteen and sixteen digits.
    const char* fixed[] = {"",
                           "0",
                           "00",
                           "07",
                           "4903.50",
                           "07201.75",
                           "4011 ",
                           "4011   ",
                           "  5",
                           ".",
                           "..5",
                           "5.",
                           ".25",
                           "12.3.4",
                           "1e5",
                           "1E",
                           "-12",
                           "+3",
                           "%%%",
                           "ab03.50",
                           "123456789012345",
                           "1234567890123456",
                           "0.1",
                           "59.99",
                           "9999999.5",
                           "000000000000000012.5"};
    for (const char* t : fixed)
        EXPECT_TRUE(same_bits(fields::number(t), text::val(t)))
            << "\"" << t << "\": " << fields::number(t) << " against " << text::val(t);
    // Mostly digits and points, with now and then anything else VAL may meet.
    std::mt19937 random(18);
    // The digits stand four times over and the point four times, so 40 of the 54 characters are
    // digits and most texts look like numbers.
    const std::string alphabet = "0123456789012345678901234567890123456789....  -+eEdD%x";
    for (int n = 0; n < 200000; ++n) {
        // Lengths run from 0 to 18, so the empty text comes up too.
        std::string t(random() % 19, ' ');
        for (char& c : t) c = alphabet[random() % alphabet.size()];
        ASSERT_TRUE(same_bits(fields::number(t), text::val(t)))
            << "\"" << t << "\": " << fields::number(t) << " against " << text::val(t);
    }
}

TEST(FieldNumber, ColumnsAreColsView) {
    const std::string s = "ABCDEFGHIJ";
    // Both ends run past the ten characters of the text, so ranges that are cut short (8..12) or
    // lie wholly beyond it (12..14) are compared as well.
    for (int from = 1; from <= 14; ++from)
        for (int to = from; to <= 16; ++to)
            EXPECT_EQ(fields::columns(s, from, to), text::cols_view(s, from, to))
                << from << ".." << to;
}

}  // namespace
