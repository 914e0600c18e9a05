// VAL's in-place reading of plain digits against its general reading.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "base/text.h"

namespace {

// Comparing bytes tells 0 from -0, which == takes as equal.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ValInPlace, ReadsEveryTextAsTheGeneralReaderDoes) {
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
    // val() must give the general reader's result whichever way it reads a text. The table mixes
    // plain digits with signs, exponents, blanks, second points and long digit runs, so both kinds
    // of text are met.
    for (const char* t : fixed)
        EXPECT_TRUE(same_bits(text::val(t), text::detail::val_in_general(t)))
            << "\"" << t << "\": " << text::val(t) << " against "
            << text::detail::val_in_general(t);
    // Mostly digits and points, with now and then anything else VAL may meet.
    std::mt19937 random(18);
    // Repeating a character raises its chance: 40 of the 54 entries are digits and 4 are points.
    const std::string alphabet = "0123456789012345678901234567890123456789....  -+eEdD%x";
    for (int n = 0; n < 200000; ++n) {
        // Lengths run from 0 to 18, so the empty text is tried too; the blanks are only there to
        // be overwritten.
        std::string t(random() % 19, ' ');
        for (char& c : t) c = alphabet[random() % alphabet.size()];
        // ASSERT ends the test at the first difference, so one fault does not print thousands of
        // lines.
        ASSERT_TRUE(same_bits(text::val(t), text::detail::val_in_general(t)))
            << "\"" << t << "\": " << text::val(t) << " against "
            << text::detail::val_in_general(t);
    }
}

}  // namespace
