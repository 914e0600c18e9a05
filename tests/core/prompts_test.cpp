// The prompt line: the box on rows 22-23, line entry and the timed one-key answer.
#include "core/prompts.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "support/harness.h"

namespace {

TEST(Prompts, OpenPromptClearsRow23AndOutlinesRows22To23InCyan) {
    Harness h;
    Program& p = h.program();
    h.display.locate(23, 1);
    h.display.print(std::string(80, 'x'), false);
    open_prompt(p);
    // Opening blanks 79 columns only, so the x in column 80 survives. Closing, checked below,
    // blanks all 80.
    EXPECT_EQ(h.row(23), std::string(79, ' ') + "x");
    EXPECT_EQ(h.display.cursor_row(), 23);
    EXPECT_EQ(h.display.cursor_col(), 2);
    // From one pixel above the line under row 22 (307) to the line under row 23 (322).
    EXPECT_EQ(h.display.point(0, 307), 11);
    EXPECT_EQ(h.display.point(639, 322), 11);
    EXPECT_EQ(h.display.point(320, 307), 11);
    // A point inside the box stays black: the prompt is outlined, not filled.
    EXPECT_EQ(h.display.point(320, 310), 0);

    close_prompt(p);
    EXPECT_EQ(h.row(23), std::string(80, ' '));
    EXPECT_EQ(h.display.point(0, 307), 0);
    EXPECT_EQ(h.display.point(639, 322), 0);
}

TEST(Prompts, BoxesFollowTheRowScaleOnThe200LineScreen) {
    Harness h;
    ASSERT_TRUE(h.display.set_mode(DisplayMode::Cga16));
    // Rows are 8 lines high here, so row 22 ends at 22 * 8 = 176 and row 23 at 184. On the
    // 350-line screen they are 14 high, which gives 308 and 322.
    EXPECT_EQ(row_line(h.program(), 22), 176);
    EXPECT_EQ(row_line(h.program(), 23), 184);
    open_prompt(h.program());
    // The top edge lies one line above row_line(22): 176 - 1 = 175.
    EXPECT_EQ(h.display.point(0, 175), 11);
    EXPECT_EQ(h.display.point(0, 184), 11);
}

TEST(Prompts, Row24PromptAndRow25Clearing) {
    Harness h;
    Program& p = h.program();
    h.display.locate(25, 1);
    h.display.print("StatusTag and more", false);
    clear_row25(p);
    EXPECT_EQ(h.row(25), std::string(80, ' '));

    open_row24_prompt(p, 14);
    EXPECT_EQ(h.display.cursor_row(), 24);
    EXPECT_EQ(h.display.cursor_col(), 2);
    // Row 24 lies between 23 * 14 = 322 and 24 * 14 = 336, and the outline must be in the colour
    // passed in, here 14.
    EXPECT_EQ(h.display.point(5, 322), 14);
    EXPECT_EQ(h.display.point(5, 336), 14);
}

TEST(Prompts, LineEntryEchoesAndEdits) {
    struct Case {
        const char* name;
        std::string typed;
        std::string answer;
        std::string shown;
    };
    // Answer and echo are checked apart because they can differ: when the keyboard goes away
    // before Return, the half-typed text stays on the screen but the answer is empty.
    const Case cases[] = {
        {"plain", "W7ABC\r", "W7ABC", "W7ABC"},
        {"backspace takes back one", "W7AX\bBC\r", "W7ABC", "W7ABC"},
        {"backspace on an empty line", "\b\bN\r", "N", "N"},
        {"escape clears the line", "JUNK\x1bK7X\r", "K7X", "K7X"},
        {"return alone", "\r", "", ""},
        {"keyboard gone before return", "HALF", "", "HALF"},
    };
    for (const Case& c : cases) {
        Harness h;
        h.keyboard.type(c.typed);
        EXPECT_EQ(input_line(h.program(), 23, 10), c.answer) << c.name;
        // Read from column 10, where the entry began. Characters taken back must be blanked on the
        // screen too, or they would show up here.
        EXPECT_EQ(text::rtrim(text::mid(h.row(23), 10)), c.shown) << c.name << ": echo";
    }
}

TEST(Prompts, LineEntryIgnoresExtendedKeysAndStopsAtTheRightEdge) {
    Harness h;
    h.keyboard.press(scan::Up);
    // Columns 71 to 80 hold ten characters, so A to J are taken and K to P are dropped without
    // wrapping to the next row. Return still ends the entry.
    h.keyboard.type("ABCDEFGHIJKLMNOP\r");
    EXPECT_EQ(input_line(h.program(), 23, 71), "ABCDEFGHIJ");
    EXPECT_EQ(text::mid(h.row(23), 71), "ABCDEFGHIJ");
}

TEST(Prompts, AskLineReadsRightAfterTheQuestion) {
    Harness h;
    h.keyboard.type("1200\r");
    EXPECT_EQ(ask_line(h.program(), "TNC baud rate (9600)? "), "1200");
    EXPECT_EQ(text::rtrim(h.row(23)), " TNC baud rate (9600)? 1200");
}

TEST(Prompts, TimedKeyIsUpperCasedAndReturnIsNoAnswer) {
    struct Case {
        std::string key;
        std::string result;
    };
    // Upper-casing reaches the code of an extended key as well: 104 is the code of h and comes
    // back as 72, that of H. Callers must therefore compare with the upper-cased code.
    const Case cases[] = {
        {"y", "Y"}, {"Q", "Q"}, {"\r", ""}, {extended_key(104), extended_key(72)}};
    for (const Case& c : cases) {
        Harness h;
        h.keyboard.push(c.key);
        const float start = h.clock.seconds();
        EXPECT_EQ(get_key_timed(h.program()), c.result);
        EXPECT_LT(h.clock.seconds() - start, 0.1f) << "a waiting key is taken at once";
    }
}

TEST(Prompts, TimedKeyGivesUpAfter15Seconds) {
    const float starts[] = {12 * 3600.0f, 86395.0f};  // the second runs across midnight
    for (float start : starts) {
        Harness h;
        // By default an empty test keyboard counts as gone, and get_key_timed would return at once
        // instead of waiting out its time.
        h.keyboard.set_closes_when_empty(false);
        h.clock.set(2026, 12, 22, start);
        EXPECT_EQ(get_key_timed(h.program()), "");
        float waited = h.clock.seconds() - start;
        // The clock restarts at midnight: from 86395 a wait of 15 seconds ends at 10, and 10 -
        // 86395 + 86400 = 15.
        if (waited < 0) waited += 86400.0f;
        EXPECT_GE(waited, 15.0f) << "start " << start;
        EXPECT_LT(waited, 15.2f) << "start " << start;
    }
}

TEST(Prompts, TimedKeyReturnsAtOnceWhenTheKeyboardIsGone) {
    Harness h;
    EXPECT_EQ(get_key_timed(h.program()), "");
}

}  // namespace
