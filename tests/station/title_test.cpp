/*
 * Checks the title screen in two steps: first the coded letter outlines as data, then the finished
 * drawing as text rows and pixels. The drawing tests do not go through start-up, so they must call
 * select_graphics_mode() before draw_title_screen(), because the positions depend on the geometry
 * it sets. Each drawing is checked on EGA and on the CGA fallback.
 */
#include "screens/title.h"

#include <gtest/gtest.h>

#include "station/startup.h"
#include "support/harness.h"

namespace {

TEST(TitleLetters, TextsDecodeIntoOutlinesWithinTheNameArea) {
    const auto& letters = title_letters();
    ASSERT_EQ(letters.size(), 4u);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        SCOPED_TRACE("letter " + std::to_string(i));
        // The header is three fields of 4 characters: the number of points, then x and y of the
        // first point.
        EXPECT_EQ(letters[i].header.size(), 12u);
        const auto points = outline_points(letters[i]);
        ASSERT_GE(points.size(), 4u);
        // The first point sits in the header, so the text holds one fewer. With 4 points that is 9
        // x 3 - 1 = 26 characters: three pairs of 8 and two commas.
        EXPECT_EQ(letters[i].points.size(), 9 * (points.size() - 1) - 1)
            << "9 per point, no comma last";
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
    // The count says 3, but the header and the text give only 2. The whole outline is dropped, not
    // drawn in part.
    EXPECT_TRUE(outline_points({" 003 050 020", " 100 020"}).empty()) << "too few points";
    EXPECT_TRUE(outline_points({" 002 05x 020", " 100 020"}).empty());
    EXPECT_TRUE(outline_points({"", ""}).empty());
    // The smallest text that decodes: one point in the header and one after it, matching the count
    // of 2.
    EXPECT_EQ(outline_points({" 002 050 020", " 100 030"}).size(), 2u);
}

TEST(TitleScreen, TextsAtTheirRowsOnEgaAndCga) {
    for (bool cga : {false, true}) {
        SCOPED_TRACE(cga ? "CGA" : "EGA");
        // The first flag refuses EGA, so true leads to 16-colour CGA.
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

TEST(TitleScreen, FramesAndLettersScaleByK) {
    // CGA rows are the EGA ones times 200 / 350: 140 becomes 80, 252 becomes 144 and 294 becomes
    // 168. The T does not scale that way, since only part of its offset is multiplied by k: (20 +
    // 20) x 0.8 = 32, but (11.43 + 20) x 0.8 = 25.1, drawn at 25.
    struct Case {
        const char* name;
        bool cga;
        int rights_top, warning_bottom, frame_bottom, t_top;
    } cases[] = {
        // rights box 140k, warning box 252k, yellow frame 294k, letter T top (20k + 20) x 0.8
        {"EGA", false, 140, 252, 294, 32},
        {"CGA", true, 80, 144, 168, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h({c.cga, false});
        select_graphics_mode(h.program());
        draw_title_screen(h.program());
        EXPECT_EQ(h.pixel(17, c.rights_top), 11) << "cyan frame round the rights line";
        EXPECT_EQ(h.pixel(300, c.rights_top), 11);
        EXPECT_EQ(h.pixel(76, c.warning_bottom), 14) << "yellow frame round the warning";
        EXPECT_EQ(h.pixel(0, c.frame_bottom), 14) << "the outer yellow frame";
        EXPECT_EQ(h.pixel(638, c.frame_bottom - 10), 14);
        // Row 176 scales to 100.6 on CGA, which rounds to 101.
        EXPECT_EQ(h.pixel(17, c.cga ? 101 : 176), 12) << "the red frame";
        EXPECT_EQ(h.pixel(110, c.t_top), 11) << "top bar of the T";
        EXPECT_EQ(h.pixel(110, c.t_top + 3), 0) << "outline only";
        EXPECT_EQ(h.pixel(639, c.frame_bottom + 2), 0) << "nothing below the frame";
    }
}

}  // namespace
