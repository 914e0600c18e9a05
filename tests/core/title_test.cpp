/*
 * Checks the title letters first as text and then as drawn. outline_points must turn each stored
 * letter into a closed outline inside a fixed box and give nothing for malformed text, and the
 * finished screen must carry its words at fixed rows in both graphics modes.
 */
#include "screens/title.h"

#include <gtest/gtest.h>

#include "core/startup.h"
#include "support/harness.h"

namespace {

TEST(TitleLetters, TextsDecodeIntoOutlinesWithinTheNameArea) {
    const auto& letters = title_letters();
    ASSERT_EQ(letters.size(), 4u);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        SCOPED_TRACE("letter " + std::to_string(i));
        EXPECT_EQ(letters[i].header.size(), 12u);
        const auto points = outline_points(letters[i]);
        ASSERT_GE(points.size(), 4u);
        // The header holds the count and the first point, so the text holds the other n - 1. Each
        // takes nine characters, as in " 100 020,", less the final comma: four points make 26.
        EXPECT_EQ(letters[i].points.size(), 9 * (points.size() - 1) - 1) << "9 per point, no comma last";
        EXPECT_EQ(points.front(), points.back()) << "outline closes";
        for (const auto& [x, y] : points) {
            EXPECT_GE(x, 50);
            EXPECT_LE(x, 590);
            EXPECT_GE(y, 20);
            EXPECT_LE(y, 140);
        }
    }
}

TEST(TitleLetters, MalformedTextsGiveNoPoints) {
    // The header promises three points, but with its own there are only two.
    EXPECT_TRUE(outline_points({" 003 050 020", " 100 020"}).empty()) << "too few points";
    EXPECT_TRUE(outline_points({" 002 05x 020", " 100 020"}).empty());
    EXPECT_TRUE(outline_points({"", ""}).empty());
    EXPECT_EQ(outline_points({" 002 050 020", " 100 030"}).size(), 2u);
}

TEST(TitleScreen, TextsAtTheirRowsOnEgaAndCga) {
    for (bool cga : {false, true}) {
        SCOPED_TRACE(cga ? "CGA" : "EGA");
        Harness h({cga, false});
        select_graphics_mode(h.program());
        draw_title_screen(h.program());
        EXPECT_EQ(h.row_text(16, 12, 33), "HAM Radio Version 4.00");
        EXPECT_EQ(h.row_text(18, 12, 69),
                  "*** WARNING!   NOT TO BE USED AS AN AID TO NAVIGATION! ***");
        EXPECT_EQ(h.row_text(9, 76, 77), "TM");
        EXPECT_NE(h.row_text(14, 8, 80).find_first_not_of(' '), std::string::npos);
        EXPECT_NE(h.row_text(11, 5, 80).find_first_not_of(' '), std::string::npos);
    }
}

}  // namespace
