/*
 * Pins down the text helpers: columns counted from 1, blank padding, and reading and printing
 * numbers. Most tests run a table of inputs against expected results. val() gets a second check: a
 * reader built on strtod works out the same texts, and the two floats are compared as bytes over
 * fixed and pseudo-random input. The generator has a fixed seed, so a failing text comes back on
 * the next run.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(Text, ColumnsNeverReadPastTheEnd) {
    EXPECT_EQ(text::cols("ABCDEF", 2, 4), "BCD");
    EXPECT_EQ(text::cols("ABC", 2, 10), "BC");
    EXPECT_EQ(text::cols("ABC", 5, 10), "");
    // A start of 0 is taken as column 1 and the length stays whole, giving "AB" and not just "A".
    EXPECT_EQ(text::mid("ABC", 0, 2), "AB");
    EXPECT_EQ(text::right("ABC", 5), "ABC");
    EXPECT_EQ(text::at("ABC", 4), ' ');
}

TEST(Text, PutGrowsAndOverwritesAtAColumn) {
    std::string rec = "ABCDE";
    text::put(rec, 2, "xy");
    EXPECT_EQ(rec, "AxyDE");
    // The record has five characters, so columns 6 and 7 are filled with blanks before the Z lands
    // in column 8.
    text::put(rec, 8, "Z");
    EXPECT_EQ(rec, "AxyDE  Z");
    EXPECT_EQ(text::pad("ABC", 5), "ABC  ");
    EXPECT_EQ(text::pad("ABCDEF", 4), "ABCD");
    EXPECT_EQ(text::rtrim("  AB  "), "  AB");
    // The search begins at column 4 and passes over the C in column 3, but the answer still counts
    // from the start of the string. 0 means not found.
    EXPECT_EQ(text::instr("ABCABC", "C", 4), 6);
    EXPECT_EQ(text::instr("ABC", "X"), 0);
}

// Trailing blanks go however many there are, sixteen at a time or fewer;
// blanks inside or in front stay, and so does any other character.
TEST(Text, RtrimViewDropsOnlyTrailingBlanks) {
    for (const std::string body : {"", "A", "A B", " \tX", "0123456789ABCDEFG", "X              Z",
                                   "X                Y", "\x80"}) {
        // 0 to 40 covers no blanks, part of a block, exactly 16 and 32, and two blocks with 8 left
        // over.
        for (int blanks = 0; blanks <= 40; ++blanks) {
            const std::string s = body + std::string(static_cast<std::size_t>(blanks), ' ');
            EXPECT_EQ(text::rtrim_view(s), body) << "\"" << s << "\"";
        }
    }
    // A tab is not a blank here: it stops the trimming, so the sixteen blanks before it stay.
    EXPECT_EQ(text::rtrim_view(std::string(16, ' ') + "\t"), std::string(16, ' ') + "\t");
}

TEST(Text, UpperIsComparesWithCapitalsOfLettersOnly) {
    EXPECT_TRUE(text::upper_is("wide", "WIDE"));
    EXPECT_TRUE(text::upper_is("WiDe2-", "WIDE2-"));
    EXPECT_FALSE(text::upper_is("wid", "WIDE"));
    // In ASCII { and [ differ by the same single bit as a small letter and its capital, so folding
    // without a test for letters would call them equal.
    EXPECT_FALSE(text::upper_is("{ide", "[IDE"));  // not letters: no case
    // Only the first argument is folded. The second must already be in capitals, or even identical
    // texts do not match.
    EXPECT_FALSE(text::upper_is("wide", "wide"));
}

// pad_into writes over what the string held, longer or shorter than the width.
TEST(Text, PadIntoCutsOrFillsToTheWidthWhateverItHeld) {
    for (const std::string& before : {std::string(), std::string("xyz"), std::string(40, 'q')}) {
        std::string out = before;
        // The same string goes through all three calls, so the later two also write over what the
        // call before them left.
        text::pad_into(out, "ABC", 5);
        EXPECT_EQ(out, "ABC  ") << "over \"" << before << "\"";
        text::pad_into(out, "ABCDEFGH", 4);
        EXPECT_EQ(out, "ABCD") << "over \"" << before << "\"";
        text::pad_into(out, "AB", 0);
        EXPECT_EQ(out, "") << "over \"" << before << "\"";
    }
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

// val() as it was first written: the number's characters copied into a
// string and read by strtod. The reading without temporary strings must give
// the same 32-bit value, bit for bit, for every text.
float val_through_strtod(std::string_view s) {
    std::string digits;
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    // The sign is kept but the blanks after it are dropped: "- 4" becomes "-4", which strtod can
    // read.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) digits += s[i++];
    while (i < s.size() && s[i] == ' ') ++i;
    bool any = false, point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
            any = true;
        } else if (c == '.' && !point) {
            digits += c;
            point = true;
        } else {
            break;
        }
    }
    // Without a digit the result is plain 0 even after a minus sign; "-" must not give -0, since
    // the bits are compared.
    if (!any) return 0.0f;
    // D marks an exponent too, but strtod does not know it, so it is rewritten as e: "1d5" is read
    // as 1e5.
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) exp += s[j++];
        std::size_t k = j;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) exp += s[k++];
        // An exponent without digits is left off, so "1e+" reads as 1.
        if (k > j) digits += exp;
    }
    const double v = std::strtod(digits.c_str(), nullptr);
    // Too large gives 0, not infinity. The limit itself passes: "3.4e38" is kept, while
    // "3.4028235e38" becomes 0 although a float could hold it.
    if (!std::isfinite(v) || std::fabs(v) > 3.4e38) return 0.0f;
    // This rounds twice, to double and then to float. 1.0000000596046447753906251 lies just above
    // the midpoint between 1 and the next float; the double is the midpoint itself, so the float
    // becomes 1, where rounding once would go up.
    return static_cast<float>(v);
}

TEST(Text, ValReadsEveryTextAsStrtodDid) {
    std::vector<std::string> texts = {
        "4903.50N",
        "07201.75W",
        " 39",
        "-076.5",
        "+12",
        "0.1",
        ".1",
        "1.",
        "-.5",
        "- 4",
        "+ 7",
        "\t3",
        "0",
        "-0",
        "00000000000000000012.5",
        "3.4e38",
        "3.5e38",
        "-3.4E38",
        "1e39",
        "1e-39",
        "1e-45",
        "1e-46",
        "2.5e-310",
        "1e-400",
        "1e400",
        "9e99999999999",
        "1e",
        "1e+",
        "1e-",
        "1d5",
        "1D-2",
        "12E+3x",
        "16777217",
        "16777216.5",
        "0.30000001",
        "1.00000005960464477539",
        "1.0000000596046447753906251",
        "3.4028235e38",
        "3.40282356779733661637539395458142568448e38",
        "179769313486231570000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "00000000000000000000000000000000000000",
        std::string(200, '9'),
        "0." + std::string(120, '0') + "1",
        "..5",
        "5..",
        "1.2.3",
        "abc",
        "",
        " ",
        "-",
        ".",
        "e5",
        " 1 2"};
    std::mt19937 rng(5);
    const std::string alphabet = "0123456789.-+eEdD x";
    for (int n = 0; n < 20000; ++n) {
        std::string t;
        for (int k = static_cast<int>(rng() % 24); k > 0; --k)
            t += alphabet[rng() % alphabet.size()];
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        const float want = val_through_strtod(t), got = text::val(t);
        EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0)
            << "val(\"" << t << "\") = " << got << ", strtod read " << want;
    }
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
    // The first column is a blank or the minus sign, a zero before the point is dropped, and seven
    // digits are kept: 12345678 needs eight, so it turns to " 1.234568E+07".
    for (const auto& c : cases) EXPECT_EQ(text::str(c.in), c.out) << "str(" << c.in << ")";
    EXPECT_EQ(text::print_number(30), " 30 ");
}

TEST(Text, ThreeCharacterNumericField) {
    EXPECT_EQ(text::three_digits(7), "007");
    EXPECT_EQ(text::three_digits(45), "045");
    // A number too wide for the field keeps its last digits.
    EXPECT_EQ(text::three_digits(1234), "234");
    EXPECT_EQ(text::zero_pad(5, 2), "05");
}

}  // namespace

// A record of blanks with parts over it: each part cut where the record
// ends, a skip past the end goes to the end, and the storage is reused.
TEST(Text, BlankRecordPutsPartsOverBlanksAsFarAsTheyFit) {
    std::string out = "old text that is longer than the record";
    // skip_to counts characters passed, not the column to write in: after 5, CDE takes columns 6
    // to 8, and only FGHI of the last part fits into 12.
    text::BlankRecord(out, 12).put("AB").skip_to(5).put("CDE").put("FGHIJKL");
    EXPECT_EQ(out, "AB   CDEFGHI");
    text::BlankRecord(out, 6).put("XY").skip_to(40).put("Z");
    EXPECT_EQ(out, "XY    ");
    text::BlankRecord(out, 0).put("X");
    EXPECT_EQ(out, "");
}
