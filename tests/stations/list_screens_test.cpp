/*
 * Draws the list screens into a test display and reads the rows back as text. Each test fills the
 * program's tables directly, calls one or more of the show functions, and compares fixed rows and
 * columns, so a change of layout shows up here first. Paging, the hooked station and the current
 * screen name are state in the program that the functions read and partly change. Keys for screens
 * that pause are typed before the call.
 */
#include "stations/list_screens.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "support/harness.h"

namespace {

// A LatestList of n heard stations after this station's own line.
void fill_latest(Program& p, int n) {
    // Slot 0 belongs to this station and is not part of LatestCount; heard stations start at slot
    // 1.
    p.tables.LatestList[0] = text::pad("N0CALL    221200 z221200/TEKO 4.00 on line.", 120);
    for (int s = 1; s <= n; ++s)
        p.tables.LatestList[static_cast<std::size_t>(s)] = text::pad(
            text::pad("K" + std::to_string(s), 10) + "221200 beacon " + std::to_string(s), 120);
    p.tables.LatestCount = n;
}

TEST(ListScreens, LatestListLayoutAndPageCounter) {
    // A page runs from its first slot to first + 16, so slot 16 closes page one and also opens
    // page two. That is why 16 stations need no counter and 17 need two pages. Forty stations make
    // pages at 0, 16 and 32; a start of 48 is past the end and steps back to 32.
    struct Case {
        int stations;
        int first;
        int shown_first;      // after paging: past the end steps back one page
        std::string counter;  // row 5 from column 69, over the dashes
    } cases[] = {{16, 0, 0, "------------"},
                 {17, 0, 0, "Pg 1 of 2 --"},
                 {40, 16, 16, "Pg 2 of 3 --"},
                 {40, 48, 32, "Pg 3 of 3 --"}};
    for (const auto& c : cases) {
        Harness h;
        Program& p = h.program();
        fill_latest(p, c.stations);
        p.keys.ListFirst = c.first;
        show_latest(p);
        const std::string where =
            "stations " + std::to_string(c.stations) + " first " + std::to_string(c.first);
        EXPECT_EQ(p.core.ScreenName, "LSL") << where;
        EXPECT_EQ(text::rtrim(h.row_text(5, 69, 80)), c.counter) << where;
        EXPECT_EQ(text::left(h.row(2), 41), "     LATEST BCNS time of latest receipt  ") << where;
        EXPECT_EQ(text::left(h.row(5), 17), "--------  ------ ") << where;
        const int first = c.shown_first;
        EXPECT_EQ(p.keys.ListFirst, first) << where;
        EXPECT_EQ(p.lists.ListLast, std::min(first + 16, c.stations)) << where;
        EXPECT_EQ(text::rtrim(h.row(6)),
                  text::rtrim(text::left(p.tables.LatestList[static_cast<std::size_t>(first)], 80)))
            << where;
    }
}

TEST(ListScreens, WhenHeardShowsNewestHourFirst) {
    Harness h;
    Program& p = h.program();
    fill_latest(p, 2);
    // Slot 0 of each column holds the hour the column stands for, not a count: column 25 is hour
    // 1, column 24 hour 0 and column 23 hour 23.
    for (int c = 0; c <= 25; ++c)
        p.tables.HourlyCounts[static_cast<std::size_t>(c)][0] = static_cast<std::int16_t>(c % 24);
    p.tables.HourColumn = 25;
    // A count has two characters on the screen, so 123 is shown as 23. A zero is shown as a dot.
    p.tables.HourlyCounts[25][1] = 123;
    p.tables.HourlyCounts[24][1] = 4;
    show_when_heard(p);
    EXPECT_EQ(p.core.ScreenName, "LSW");
    // 23 columns from 25 down to 3, two characters and a blank each.
    EXPECT_EQ(text::rtrim(h.row(4)),
              "Time(Hrs)  1  0 23 22 21 20 19 18 17 16 15 14 13 12 11 10  9  8  7  6  5  4  3");
    // The first page starts at slot 1, three lines below the hours.
    EXPECT_EQ(text::left(h.row(7), 19), "K1        23  4  . ");
    EXPECT_EQ(text::left(h.row(8), 13), "K2         . ");
}

TEST(ListScreens, PositsLinesCarryTheirMarks) {
    Harness h;
    Program& p = h.program();
    p.tables.PositList[0] = text::pad("N0CALL    221200 z221200/3900.00N/07630.00W/", 80);
    p.tables.PositList[1] = text::pad("K1        221200 !******/3901.00N/07631.00W-Home", 80);
    p.tables.PositList[2] = text::pad("K2        221200 !******/3902.00N/07632.00W>", 80);
    p.tables.PositCount = 2;
    // Column 10, the last before the time, carries the marks: T for the tracked slot and # for a
    // marked one. Slot 2 is tracked and slot 1 marked, so each row shows one of them.
    p.tables.TrackedSlot = 2;
    p.tables.PositMarks[1] = kTrue;
    p.tables.TrackCount = 50;
    show_posits(p);
    EXPECT_EQ(p.core.ScreenName, "POSITS");
    EXPECT_EQ(text::rtrim(h.row(7)), "K1       #221200 !******/3901.00N/07631.00W-Home");
    EXPECT_EQ(text::left(h.row(8), 10), "K2       T");
    EXPECT_EQ(text::rtrim(h.row_text(25, 54, 80)), "Track Memory is 25 % full.");
    EXPECT_EQ(h.row_text(5, 34, 34), "k");
    EXPECT_EQ(h.row_text(5, 44, 44), "$");

    // The type is the character right after the position. Only K2 has '>', and it moves up from
    // row 8 to row 6 because the rows left out leave no gaps.
    show_just_types(p, '>');
    EXPECT_EQ(text::left(h.row(6), 10), "K2       T");
    EXPECT_EQ(text::rtrim(h.row(7)), "");
    EXPECT_EQ(text::rtrim(h.row(24)), "Just the selected station or object types are shown...");
}

TEST(ListScreens, NewBeaconGoesToRow24UnlessTheLatestListIsShown) {
    Harness h;
    Program& p = h.program();
    fill_latest(p, 3);
    p.core.ScreenName = "POSITS";
    refresh_latest_line(p, 2, false);
    EXPECT_EQ(text::rtrim(h.row(24)), "Bcn:" + text::rtrim(text::left(p.tables.LatestList[2], 75)));
    // Clears the line written above; otherwise the empty row expected next would prove nothing.
    h.display.cls();
    refresh_latest_line(p, 2, true);
    EXPECT_EQ(text::rtrim(h.row(24)), "");

    show_latest(p);
    p.tables.LatestList[2] = text::pad("K2        221201 changed", 120);
    // With the latest list on the screen, the entry is redrawn in its own place: slot 0 is on row
    // 6, so slot 2 is on row 8.
    refresh_latest_line(p, 2, false);
    EXPECT_EQ(text::rtrim(h.row(8)), "K2        221201 changed");
}

TEST(ListScreens, AllBeaconsPausesEvery18EntriesAndQStops) {
    Harness h;
    Program& p = h.program();
    p.tables.LogPosition = 40;
    for (int i = 1; i <= 40; ++i)
        p.tables.AllBeaconList[static_cast<std::size_t>(i)] =
            text::pad("K" + std::to_string(i) + "        221200 text", 120);
    p.selection.Hooked = 0;
    // The key is queued before the call so that the first pause finds it waiting.
    h.type("Q");
    show_all_beacons(p);
    EXPECT_EQ(p.core.ScreenName, "ALL");
    // The first 18 were listed; Q ended the listing at the first pause.
    EXPECT_EQ(text::left(h.row(22), 3), "K18");
    EXPECT_FALSE(h.screen_contains("K19 "));

    // Every 18 entries examined make a pause, the 18th and last one too; the
    // last page stays on the screen.
    for (int entries : {18, 36}) {
        p.tables.LogPosition = entries;
        h.type("xy");
        show_all_beacons(p);
        // Of two queued keys, 18 entries use one and leave 1; 36 entries use both and leave 0. The
        // leftover is then drained so that it cannot answer a pause in the next round.
        EXPECT_EQ(h.keyboard.pending(), 2u - static_cast<unsigned>(entries / 18)) << entries;
        EXPECT_EQ(text::left(h.row(22), 3), "K" + std::to_string(entries)) << entries;
        while (h.keyboard.pending() > 0) h.keyboard.inkey();
    }
}

TEST(ListScreens, AllBeaconsWithAStationHookedShowsOnlyItsEntries) {
    Harness h;
    Program& p = h.program();
    // The hook names a slot in the positions list, and the call in that slot selects the log
    // entries. Entries 2 and 4 match and stand on rows 5 and 6 with nothing between them.
    p.tables.PositList[3] = text::pad("K3", 80);
    p.selection.HookedSlot = 3;
    p.selection.Hooked = kTrue;
    p.tables.LogPosition = 4;
    const char* log[] = {"K1        221200 one", "K3        221201 two", "K2        221202 three",
                         "K3        221203 four"};
    for (int i = 1; i <= 4; ++i)
        p.tables.AllBeaconList[static_cast<std::size_t>(i)] = text::pad(log[i - 1], 120);
    show_all_beacons(p);
    EXPECT_EQ(text::rtrim(h.row(5)), log[1]);
    EXPECT_EQ(text::rtrim(h.row(6)), log[3]);
    EXPECT_FALSE(h.screen_contains("K1 "));
}

TEST(ListScreens, CountsBeyondTheTablesStayWithinThem) {
    // Counts as a damaged reload might leave them: every list still stops at its table's end.
    Harness h;
    Program& p = h.program();
    p.tables.LatestCount = 500;
    p.tables.PositCount = 500;
    p.tables.LogPosition = 500;
    p.tables.HourColumn = 99;
    p.selection.HookedSlot = 400;
    p.selection.Hooked = kTrue;
    p.settings.TncDriver = "TNC";
    // Page starts inside and far beyond the tables are combined with the excessive counts, since
    // the first slot needs limiting as much as the last.
    for (int first : {0, 48, 480}) {
        p.keys.ListFirst = first;
        p.keys.PositsFirst = first;
        show_latest(p);
        show_when_heard(p);
        show_digis(p);
        show_posits(p);
        show_just_types(p, '>');
        show_only_from(p);
        // Two keys are queued ahead for the pauses in show_all_beacons.
        h.type(" ");
        h.type(" ");
        show_all_beacons(p);
        EXPECT_LE(p.lists.ListLast, kMaxLatest) << first;
        EXPECT_LE(p.lists.PositsLast, kMaxPosits) << first;
    }
}

TEST(ListScreens, RowToSlotFollowsTheCursorRows) {
    Harness h;
    Program& p = h.program();
    // Rows are 14 units apart, and the position 62 lies one row above the first data row. With the
    // page starting at 16, five rows down is slot 16 + 5 - 1 = 20. Places off the data rows give
    // -2.
    EXPECT_EQ(row_to_slot(p, 62, 0), -2);      // the start position is above the first line
    EXPECT_EQ(row_to_slot(p, 62 + 14, 0), 0);  // first data row
    EXPECT_EQ(row_to_slot(p, 62 + 14 * 5, 16), 20);
    EXPECT_EQ(row_to_slot(p, 62 + 14 * 18, 0), -2);  // below row 22
    move_list_cursor(p, 1);
    move_list_cursor(p, 1);
    EXPECT_FLOAT_EQ(p.lists.CursorY, 62 + 28);
    // An argument of 1 moves down one row; 0 goes straight back to the start, here over two rows
    // at once.
    move_list_cursor(p, 0);
    EXPECT_FLOAT_EQ(p.lists.CursorY, 62);
}

}  // namespace
