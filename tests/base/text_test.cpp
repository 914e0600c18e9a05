#include "base/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, ColumnsNeverReadPastTheEnd) {
    EXPECT_EQ(text::cols("ABCDEF", 2, 4), "BCD");
    EXPECT_EQ(text::cols("ABC", 2, 10), "BC");
    EXPECT_EQ(text::cols("ABC", 5, 10), "");
    EXPECT_EQ(text::mid("ABC", 0, 2), "AB");
    EXPECT_EQ(text::right("ABC", 5), "ABC");
    EXPECT_EQ(text::at("ABC", 4), ' ');
}

TEST(Text, PutGrowsAndOverwritesAtAColumn) {
    std::string rec = "ABCDE";
    text::put(rec, 2, "xy");
    EXPECT_EQ(rec, "AxyDE");
    text::put(rec, 8, "Z");
    EXPECT_EQ(rec, "AxyDE  Z");
    EXPECT_EQ(text::pad("ABC", 5), "ABC  ");
    EXPECT_EQ(text::pad("ABCDEF", 4), "ABCD");
    EXPECT_EQ(text::rtrim("  AB  "), "  AB");
    EXPECT_EQ(text::instr("ABCABC", "C", 4), 6);
    EXPECT_EQ(text::instr("ABC", "X"), 0);
}

TEST(Text, ValTakesTheLeadingNumber) {
    struct Case {
        const char* in;
        float out;
    } cases[] = {{"  12.5xyz", 12.5f}, {"-3", -3.0f},    {"abc", 0.0f},  {"", 0.0f},
                 {".5", 0.5f},         {"1E3", 1000.0f}, {"12E", 12.0f}, {"- 4", -4.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(text::val(c.in), c.out) << "val(\"" << c.in << "\")";
}

TEST(Text, NumbersPrintLikeTheProgramWritesThem) {
    struct Case {
        float in;
        const char* out;
    } cases[] = {{5, " 5"},
                 {-2.5f, "-2.5"},
                 {0.25f, " .25"},
                 {0, " 0"},
                 {600, " 600"},
                 {1234567, " 1234567"},
                 {-76.5f, "-76.5"},
                 {1.0f / 3, " .3333333"},
                 {12345678, " 1.234568E+07"},
                 {0.5714286f, " .5714286"}};
    for (const auto& c : cases) EXPECT_EQ(text::str(c.in), c.out) << "str(" << c.in << ")";
    EXPECT_EQ(text::print_number(30), " 30 ");
}

TEST(Text, ThreeCharacterNumericField) {
    EXPECT_EQ(text::three_digits(7), "007");
    EXPECT_EQ(text::three_digits(45), "045");
    EXPECT_EQ(text::three_digits(1234), "234");
    EXPECT_EQ(text::zero_pad(5, 2), "05");
}

}  // namespace
