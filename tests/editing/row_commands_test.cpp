// Deleting stations and the commands of a list row.
#include "editing/selection.h"
#include "editing_fixture.h"
#include "stations/list_screens.h"
#include "stations/tables.h"

namespace {

using editingtest::EditingTest;
using editingtest::posit;

// Four stations on the map, for checking that everything kept by slot number follows its station
// when a lower slot is removed.
class Deleting : public EditingTest {
  protected:
    void SetUp() override {
        EditingTest::SetUp();
        stations({posit("K1", "3910.00N/07640.00W>"), posit("K2", "3905.00N/07635.00W>"),
                  posit("K3", "3906.00N/07636.00W>"), posit("K4", "3907.00N/07637.00W>")});
        // The values tell which slot they came from: after a move, a period of 30 can only be K3's
        // and a send time of 400 only K4's.
        for (int s = 1; s <= 4; ++s) {
            slot_of(p.tables.PositPeriod, s) = static_cast<float>(10 * s);
            slot_of(p.tables.PositNextSend, s) = static_cast<float>(100 * s);
        }
        p.tables.PositMarks[4] = kTrue;
    }
    // Hooks K2 (slot 2) with the cursor and deletes it with DEL.
    void delete_k2() {
        // 39.0833 and 76.5833 degrees are 39 05.00 and 76 35.00, K2's position, so Return at the
        // cursor hooks it.
        cursor_at(39.0833f, 76.5833f);
        key("\r");
        // A failed assertion only leaves this helper; the calling test goes on with its own
        // checks.
        ASSERT_EQ(p.selection.HookedSlot, 2);
        scan_key(scan::Del);
    }
    std::string call(int slot) { return text::rtrim(text::left(record(slot), 9)); }
};

TEST_F(Deleting, TheSlotsAboveMoveDownWithTheirMarksAndSchedules) {
    delete_k2();
    EXPECT_EQ(p.tables.PositCount, 3);
    EXPECT_EQ(call(2), "K3");
    EXPECT_EQ(call(3), "K4");
    EXPECT_EQ(p.tables.PositPeriod[2], 30);
    EXPECT_EQ(p.tables.PositNextSend[3], 400);
    EXPECT_TRUE(is_set(p.tables.PositMarks[3]));
    // The freed top slot has to be cleared, because the next station added takes it and would
    // start out marked.
    EXPECT_FALSE(is_set(p.tables.PositMarks[4])) << "nothing left for a new station";
    EXPECT_EQ(p.core.ScreenName, "MAP");
}

TEST_F(Deleting, TheHookedStationLeavesNoHook) {
    delete_k2();
    EXPECT_FALSE(is_set(p.selection.Hooked));
    // -1 and not 0 stands for no station, since 0 is this station itself: an Insert with slot 0
    // selected would move the station's own position.
    EXPECT_EQ(p.selection.HookedSlot, -1);
    EXPECT_EQ(p.selection.SelectedSlot, -1);
    scan_key(scan::Ins);  // nothing hooked: nothing to move
    EXPECT_EQ(call(2), "K3");
    EXPECT_EQ(text::cols(record(2), 26, 33), "3906.00N");
}

TEST_F(Deleting, TheAlarmedStationTakesItsAlarmAlong) {
    p.tables.AlarmSlot = 2;
    p.tables.AlarmActive = kTrue;
    delete_k2();
    // Slot and flag must be cleared together, or the alarm would pass to K3, which now sits in
    // slot 2.
    EXPECT_EQ(p.tables.AlarmSlot, -1);
    EXPECT_FALSE(is_set(p.tables.AlarmActive));
}

TEST_F(Deleting, AnAlarmAboveFollowsItsStation) {
    p.tables.AlarmSlot = 4;
    delete_k2();
    EXPECT_EQ(p.tables.AlarmSlot, 3);
    EXPECT_EQ(call(p.tables.AlarmSlot), "K4");
}

TEST_F(Deleting, TheTrackedStationTakesTheTrackingAlong) {
    p.tables.TrackedSlot = 2;
    delete_k2();
    EXPECT_EQ(p.tables.TrackedSlot, -1);
}

TEST_F(Deleting, TrackingAboveFollowsItsStation) {
    p.tables.TrackedSlot = 3;
    delete_k2();
    EXPECT_EQ(p.tables.TrackedSlot, 2);
    EXPECT_EQ(call(p.tables.TrackedSlot), "K3");
}

TEST_F(Deleting, TheLastShownPositsSlotIsClamped) {
    // Four was the last slot shown, and with three stations left it has to come down to 3.
    p.lists.PositsLast = 4;
    delete_posit_slot(p, 1);
    EXPECT_EQ(p.lists.PositsLast, 3);
}

TEST_F(Deleting, ALatestSlotTakesItsHeaderAndCountsAlong) {
    beacon(1, "K1", "one");
    beacon(2, "K2", "two");
    beacon(3, "K3", "three");
    p.tables.LatestHeaders[3] = "K3>TEKO,RELAY*:";
    p.tables.HourColumn = 2;
    // Counts are indexed by hour column and then slot. Deleting slot 2 must carry the 7 from
    // [2][3] to [2][2] and leave a zero behind, so that a later station in slot 3 does not inherit
    // it.
    p.tables.HourlyCounts[2][3] = 7;
    p.selection.SelectedLatestSlot = 3;
    p.lists.ListLast = 3;
    delete_latest_slot(p, 2);
    EXPECT_EQ(p.tables.LatestCount, 2);
    EXPECT_EQ(text::left(p.tables.LatestList[2], 2), "K3");
    EXPECT_EQ(text::rtrim(p.tables.LatestHeaders[2]), "K3>TEKO,RELAY*:");
    EXPECT_EQ(p.tables.HourlyCounts[2][2], 7);
    EXPECT_EQ(p.tables.HourlyCounts[2][3], 0);
    EXPECT_EQ(p.selection.SelectedLatestSlot, 2);
    EXPECT_EQ(p.lists.ListLast, 2);
    delete_latest_slot(p, 0);
    EXPECT_EQ(p.tables.LatestCount, 2) << "this station's own line stays";
}

// --- the POSITS list ---

class PositsRow : public EditingTest {
  protected:
    void SetUp() override {
        EditingTest::SetUp();
        fresh_list();
    }
    // Three stations, K1 an uplink, none tracked, alarmed or marked, on the list.
    void fresh_list() {
        // Rebuilds everything the row commands can change, so that cases run one after another do
        // not affect each other.
        stations({posit("K1", "3910.00N/07640.00W>", '+'), posit("K2", "3905.00N/07635.00W>"),
                  posit("K3", "3906.00N/07636.00W>")});
        p.tables.TrackedSlot = -1;
        p.tables.AlarmSlot = -1;
        p.tables.PositMarks.fill(kFalse);
        show_posits(p);
    }
    // Return on the row of `slot` and one answer.
    void command(int slot, std::string_view answer) {
        // Slot 0 is on row 6, so slot 1 is on row 7. The answer is queued first, because the
        // Return dispatched last opens the question that reads it.
        marker_on_row(6 + slot);
        h.type(answer);
        key("\r");
    }
};

// Killing keeps the record and only turns the '/' at column 34 into '_'. QuitXmit turns the kind
// '+' into '*', and Uplink turns '!' into '+'. Kill and QuitXmit leave a station alone unless its
// kind is '+'.
TEST_F(PositsRow, OneKeyCommands) {
    struct Case {
        const char* name;
        int slot;
        const char* key;
        char kind, table, mark;  // columns 18 and 34 after, the mark written at column 10
        int tracked = -1, alarmed = -1;
        bool marked = false;
    } cases[] = {
        {"Kill an uplink", 1, "K", '+', '_', ' '},
        {"Kill what is no uplink: nothing", 2, "K", '!', '/', ' '},
        {"QuitXmit an uplink", 1, "Q", '*', '/', ' '},
        {"QuitXmit what is no uplink: nothing", 3, "Q", '!', '/', ' '},
        {"Uplink", 2, "U", '+', '/', ' '},
        {"Track", 3, "T", '!', '/', 'T', 3},
        {"Alarm", 2, "A", '!', '/', 'A', -1, 2},
        {"Mark", 3, "#", '!', '/', '#', -1, -1, true},
        {"no answer", 3, "\r", '!', '/', ' '},
    };
    for (const Case& c : cases) {
        fresh_list();
        command(c.slot, c.key);
        const std::string rec = record(c.slot);
        EXPECT_EQ(text::at(rec, 18), c.kind) << c.name;
        EXPECT_EQ(text::at(rec, 34), c.table) << c.name;
        const int row = 6 + c.slot;
        EXPECT_EQ(text::at(h.row(row), 10), c.mark) << c.name;
        // The comparison starts at column 11 because column 10 of the screen row carries the mark,
        // which the record does not have to match.
        EXPECT_EQ(text::rtrim(h.row_text(row, 11, 80)), text::rtrim(text::mid(rec, 11, 70)))
            << c.name;
        EXPECT_EQ(text::rtrim(h.row(25)), "") << c.name;
        // The marker steps down even when no command was given, and from the last station it goes
        // to the empty row below.
        EXPECT_EQ(row_to_slot(p, p.lists.CursorY, 0), c.slot + 1) << c.name << ": marker down";
        EXPECT_EQ(p.tables.TrackedSlot, c.tracked) << c.name;
        EXPECT_EQ(p.tables.AlarmSlot, c.alarmed) << c.name;
        EXPECT_EQ(is_set(p.tables.PositMarks[static_cast<std::size_t>(c.slot)]), c.marked)
            << c.name;
    }
}

// A second T or A on the same row switches it off, while one on another row moves it there. The
// marker has moved down in between, so each call to command sets its row again.
TEST_F(PositsRow, TrackAndAlarmSwitchOffOnTheSameRowAndMoveFromAnother) {
    command(1, "T");
    EXPECT_EQ(p.tables.TrackedSlot, 1);
    command(1, "T");
    EXPECT_EQ(p.tables.TrackedSlot, -1);
    command(1, "T");
    command(2, "T");
    EXPECT_EQ(p.tables.TrackedSlot, 2);
    command(3, "A");
    // Set by hand, to show that switching the alarm off also ends one already raised.
    p.tables.AlarmActive = kTrue;
    command(3, "A");
    EXPECT_EQ(p.tables.AlarmSlot, -1);
    EXPECT_FALSE(is_set(p.tables.AlarmActive));
}

TEST_F(PositsRow, UplinkWithUpFlagIsDueAtOnce) {
    h.advance(100);
    p.settings.UpFlag = kTrue;
    command(2, "U");
    EXPECT_EQ(p.tables.PositPeriod[2], 8);
    EXPECT_EQ(p.tables.PositNextSend[2], h.now());
}

TEST_F(PositsRow, DeleteRedrawsFromTheRowAndTheMarkerStays) {
    command(2, "D");
    EXPECT_EQ(p.tables.PositCount, 2);
    // K3 slides up into the deleted row and its old row is blanked. The marker stays on slot 2,
    // unlike after the one-key commands above, and so now points at K3.
    EXPECT_EQ(text::left(h.row(8), 2), "K3");
    EXPECT_EQ(text::rtrim(h.row(9)), "");
    EXPECT_EQ(row_to_slot(p, p.lists.CursorY, 0), 2);
    command(0, "D");
    EXPECT_EQ(p.tables.PositCount, 2) << "this station is never deleted";
}

TEST_F(PositsRow, ShowUnkillsAndMoveHooks) {
    // The same '_' that Kill writes; showing the station must turn it back into '/'.
    text::put(slot_of(p.tables.PositList, 2), 34, "_");
    command(2, "S");
    EXPECT_EQ(text::at(record(2), 34), '/');
    EXPECT_EQ(p.core.ScreenName, "MAP");
    EXPECT_FLOAT_EQ(p.settings.MapCenterLat, 39.083333f);
    // Show only centres the map on the station; it is Move, below, that also hooks it.
    EXPECT_FALSE(is_set(p.selection.Hooked));

    show_posits(p);
    command(3, "M");
    EXPECT_EQ(p.core.ScreenName, "MAP");
    EXPECT_TRUE(is_set(p.selection.Hooked));
    EXPECT_EQ(p.selection.HookedSlot, 3);
}

TEST_F(PositsRow, NothingOnTheJustListOrOffTheList) {
    show_just_types(p, '>');
    command(1, "K");
    EXPECT_EQ(text::at(record(1), 34), '/');
    EXPECT_EQ(h.keyboard.pending(), 1u) << "no question was asked";
    // Takes the unused "K" out of the queue, so that the count of 1 below belongs to the second
    // command alone.
    h.keyboard.inkey();
    show_posits(p);
    // Row 15 lies far below the last of the three stations.
    command(9, "K");
    EXPECT_EQ(h.keyboard.pending(), 1u);
}

// --- the LATEST list ---

class LatestRow : public EditingTest {
  protected:
    // K1 is in both tables and K2 only in LatestList, which gives the commands one station with a
    // position and one without.
    void SetUp() override {
        EditingTest::SetUp();
        stations({posit("K1", "3910.00N/07640.00W>")});
        beacon(1, "K1", "has a position");
        beacon(2, "K2", "has none");
        show_latest(p);
    }
    void command(int slot, std::string_view answer) {
        marker_on_row(6 + slot);
        h.type(answer);
        key("\r");
    }
};

TEST_F(LatestRow, CreatePositShowsAStationThatHasOne) {
    command(1, "C");
    EXPECT_EQ(p.tables.PositCount, 1);
    EXPECT_EQ(p.core.ScreenName, "MAP");
    // 3910.00N is 39 degrees and 10 minutes, or 39.166667.
    EXPECT_FLOAT_EQ(p.settings.MapCenterLat, 39.166667f);
    EXPECT_EQ(p.selection.SelectedSlot, 1);
}

TEST_F(LatestRow, CreatePositMakesAHookedSlotAtTheMapCentre) {
    command(2, "C");
    EXPECT_EQ(p.tables.PositCount, 2);
    EXPECT_EQ(text::left(record(2), 10), "K2        ");
    // The new record holds zeros for its position, while the cursor waits at the map centre with
    // the slot hooked.
    EXPECT_EQ(text::cols(record(2), 26, 44), "0000.00N/00000.00W/");
    EXPECT_TRUE(is_set(p.selection.Hooked));
    EXPECT_EQ(p.selection.HookedSlot, 2);
    EXPECT_FLOAT_EQ(p.selection.CursorLat, p.settings.MapCenterLat);
    EXPECT_EQ(text::rtrim(h.row(22)), "Hooked K2");
}

TEST_F(LatestRow, ShowWithoutAPositionOnlyClearsThePrompt) {
    command(2, "S");
    EXPECT_EQ(p.core.ScreenName, "LSL");
    EXPECT_EQ(p.selection.SelectedSlot, -1);
    EXPECT_EQ(text::rtrim(h.row(25)), "");
}

TEST_F(LatestRow, AllBeaconsOfTheRowStationReadItsLatestSlot) {
    // K1 is PositList slot 1 but LatestList slot 2 here: the list must not mix them.
    beacon(1, "W9XYZ", "first");
    beacon(2, "K1", "second");
    p.tables.AllBeaconList[1] = text::pad("W9XYZ     221200 first", 120);
    p.tables.AllBeaconList[2] = text::pad("K1        221200 second", 120);
    // Two entries were written to the beacon list above, and the position is set to the last of
    // them.
    p.tables.LogPosition = 2;
    show_latest(p);
    command(2, "A");
    EXPECT_EQ(h.row_text(3, 30, 50), " ONLY FROM  K1       ");
    EXPECT_TRUE(h.screen_contains("K1        221200 second"));
    EXPECT_FALSE(h.screen_contains("W9XYZ     221200 first"));
}

TEST_F(LatestRow, DeleteOnlyOnTheLatestList) {
    command(2, "D");
    EXPECT_EQ(p.tables.LatestCount, 1);
    EXPECT_EQ(text::rtrim(h.row(8)), "");
    // Also raises LatestCount to 2 again, so an unchanged count below means that D did nothing on
    // the other list.
    beacon(2, "K2", "back");
    show_when_heard(p);
    command(2, "D");
    EXPECT_EQ(p.tables.LatestCount, 2);
}

}  // namespace
