// The position forms of an information field, objects and the movement store.
#include "packets/positions.h"

#include "packets/intake_fixture.h"

namespace {

using Positions = IntakeTest;

TEST(PositionForms, EachFormFillsItsPositListColumns) {
    struct Case {
        const char* name;
        const char* line;
        const char* record;  // the stored PositList record, trailing blanks removed
    } cases[] = {
        {"time-stamped", "N3ABC>TEKO,RELAY*:@221234/4903.50N/07201.75W>Mobile",
         "N3ABC     221200 @221234/4903.50N/07201.75W>Mobile"},
        {"time-stamped zulu with course and speed",
         "N3ABC>TEKO:z221234/4903.50N/07201.75W>088/036/Going home",
         "N3ABC     221200 z221234/4903.50N/07201.75W>088/036/Going home"},
        {"time-stamped with a killed separator", "N3ABC>TEKO:@221234/4903.50N_07201.75W>x",
         "N3ABC     221200 @221234/4903.50N_07201.75W>x"},
        {"plain at the start", "N3ABC>TEKO:!4903.50N/07201.75W-Home QTH",
         "N3ABC     221200 !******/4903.50N/07201.75W-Home QTH"},
        {"plain after free text", "N3ABC>BEACON:Hello there !4903.50N/07201.75W-",
         "N3ABC     221200 !******/4903.50N/07201.75W-"},
        {"six-character grid square", "N3ABC>TEKO:[FN20xa]Grid rept",
         "N3ABC     221200 !******/4001.0 N/07404.4 W?Grid SQ rept (not shown below 8 mi)"},
        {"four-character grid square", "N3ABC>TEKO:[FN20]Grid rept",
         "N3ABC     221200 !******/4011   N/07528   WGrid SQ rept (not shown below 128 mi)"},
    };
    for (const auto& c : cases) {
        TestStation s;
        // The beacon makes the sender known first. Without it the position would be tagged New:
        // instead of Add: and would also fill the beacon text, which the last check expects
        // untouched.
        s.hear("N3ABC>BEACON:has a beacon already");
        EXPECT_EQ(s.hear(c.line), "Add:") << c.name;
        EXPECT_EQ(s.p.tables.PositCount, 1) << c.name;
        EXPECT_EQ(s.posit(1), c.record) << c.name;
        EXPECT_EQ(s.latest(1), "N3ABC     221200 has a beacon already") << c.name;
    }
}

// Places count from 1 in the information field: the slash after the stamp belongs at 8, the one
// between latitude and longitude at 17, and a six-character grid square closes at 8. A line that
// misses its form must become beacon text as a whole and leave no position behind.
TEST(PositionForms, NearMissesAreBeacons) {
    for (const char* line : {
             "N3ABC>TEKO:@221234 4903.50N/07201.75W>no slash at info 8",
             "N3ABC>TEKO:@221234/4903.50N 07201.75W>no slash at info 17",
             "N3ABC>TEKO:!4903,50N/07201.75W-no point",
             "N3ABC>TEKO:[FN20xab]no closing bracket in place",
             "N3ABC>TEKO:(FN20)not a bracket",
         }) {
        TestStation s;
        s.hear("N3ABC>BEACON:has a beacon already");
        // New: here marks a changed beacon text, since the station itself is already known.
        EXPECT_EQ(s.hear(line), "New:") << line;
        EXPECT_EQ(s.p.tables.PositCount, 0) << line;
    }
}

// A time-stamped form leaves its marker, stamp and comment, without coordinates or course and
// speed, so 088/036/Going home is kept as @221234/Going home. A plain position at the start, or a
// grid square, leaves just its comment. When free text comes first, the whole field is kept.
TEST_F(Positions, TheFirstPacketOfAStationAlsoFillsItsBeaconText) {
    struct Case {
        const char* call;
        std::string line;
        const char* beacon;
    } cases[] = {
        {"N3AAA", ">TEKO:@221234/4903.50N/07201.75W>088/036/Going home", "@221234/Going home"},
        {"N3BBB", ">TEKO:@221234/4903.50N/07201.75W>Mobile", "@221234/Mobile"},
        {"N3CCC", ">TEKO:!4903.50N/07201.75W-Home QTH", "Home QTH"},
        {"N3DDD", ">TEKO:Hello there !4903.50N/07201.75W-", "Hello there !4903.50N/07201.75W-"},
        {"N3EEE", ">TEKO:[FN20]Grid rept", "Grid rept"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hear(c.call + c.line), "New:") << c.call;
        EXPECT_EQ(text::mid(latest_of(c.call), 18), c.beacon) << c.call;
        EXPECT_NE(posit_of(c.call), "") << c.call;
    }
    // The fixture is shared by all five calls, so their first packets together move the log on by
    // five.
    EXPECT_EQ(p.tables.LogPosition, 5);
}

// The coarse filter ignores 0.03 minutes of latitude and passes 0.05 minutes of longitude; the
// fine one already passes 0.03. Under the fine filter, weather stations (symbol _) and DF reports
// (symbol \) go to the track even when standing still. A changed hemisphere letter alone does not
// count as movement.
TEST_F(Positions, TheMovementThresholdDecidesWhatGoesToTheTrack) {
    struct Case {
        const char* name;
        bool fine;
        const char* second;  // the report after 4903.50N/07201.75W>
        int track_added;
    } cases[] = {
        {"same place", false, "4903.50N/07201.75W>", 0},
        {"0.03 minutes, coarse filter", false, "4903.53N/07201.75W>", 0},
        {"0.03 minutes, fine filter", true, "4903.53N/07201.75W>", 1},
        {"0.05 minutes of longitude, coarse filter", false, "4903.50N/07201.80W>", 1},
        {"same place, fine filter", true, "4903.50N/07201.75W>", 0},
        {"a weather station, fine filter", true, "4903.50N/07201.75W_", 1},
        {"a DF report, fine filter", true, "4903.50N/07201.75W\\", 1},
        {"a weather station, coarse filter", false, "4903.50N/07201.75W_", 0},
        {"only the hemisphere changed", false, "4903.50S/07201.75W>", 0},
    };
    for (const auto& c : cases) {
        TestStation s;
        s.h.settings().FinePositionFilter = c.fine ? kTrue : kFalse;
        s.hear("N3ABC>TEKO:!4903.50N/07201.75W>first");
        // The counts below are taken relative to this one entry, so a missing first entry has to
        // stop the test.
        ASSERT_EQ(s.p.tables.TrackCount, 1) << c.name << ": the first report is a move";
        s.hear(std::string("N3ABC>TEKO:!") + c.second + "again");
        EXPECT_EQ(s.p.tables.TrackCount - 1, c.track_added) << c.name;
        // Columns 26 to 44, nineteen characters, hold latitude, separator, longitude and symbol.
        // The list takes the newest report even when the track does not.
        EXPECT_EQ(text::mid(s.posit(1), 26, 19), c.second) << c.name << ": always stored";
    }
}

TEST_F(Positions, AMoveOfTheAlarmStationSetsTheAlarm) {
    hear("N3ABC>TEKO:!4903.50N/07201.75W>first");
    // Slot 1 is N3ABC's, as it is the first position heard in this fixture.
    p.tables.AlarmSlot = 1;
    hear("N3ABC>TEKO:!4903.50N/07201.75W>still");
    EXPECT_EQ(p.tables.AlarmActive, 0);
    p.core.PendingFixTime = 5;
    hear("N3ABC>TEKO:!4904.50N/07201.75W>moved");
    EXPECT_NE(p.tables.AlarmActive, 0);
    EXPECT_EQ(p.core.PendingFixTime, 5) << "an own fix waiting for its VTG stays pending";
    // The unmoved report added nothing to the track, so the move is entry 2, after the first
    // report in entry 1.
    EXPECT_EQ(text::rtrim(p.tables.TrackMemory[2]), posit(1));
}

TEST_F(Positions, AnObjectGetsItsOwnSlotAndNamesWhoPlacedIt) {
    hear("N3ABC-9>BEACON:Mobile on the road");
    // The object name is padded to nine characters, which puts the asterisk at place 10 of the
    // field.
    const std::string object_line =
        "N3ABC-9>TEKO,RELAY*:HAMFEST  *221234/4903.50N/07201.75W/Hamfest here";
    EXPECT_EQ(hear(object_line), "Add:");
    const std::string record = posit_of("HAMFEST");
    EXPECT_EQ(text::cols(record, 1, 44), "HAMFEST   221200 *221234/4903.50N/07201.75W/");
    EXPECT_EQ(text::cols(record, 45, 56), "Hamfest here");
    // Five columns leave room for three characters between the brackets, so a longer call is cut
    // to its end: N3ABC-9 becomes C-9.
    EXPECT_EQ(text::cols(record, 76, 80), "<C-9>");
    EXPECT_EQ(posit_of("N3ABC-9"), "") << "the sender has no position from it";
    EXPECT_EQ(latest_of("N3ABC-9"), "N3ABC-9   221200 Mobile on the road");
    EXPECT_EQ(latest_of("HAMFEST"), "") << "objects are not heard stations";
    // The header is kept with the sender, in its entry 1, though the position went to the object.
    EXPECT_EQ(text::rtrim(p.tables.LatestHeaders[1]), "N3ABC-9>TEKO,RELAY*:");

    // The object moves; the sender's slot is still its own.
    EXPECT_EQ(hear("N3ABC-9>TEKO:HAMFEST  *221240/4904.50N/07201.75W/Moved"), "Pos:");
    EXPECT_EQ(text::cols(posit_of("HAMFEST"), 26, 33), "4904.50N");
    EXPECT_EQ(p.tables.PositCount, 1);
}

// The asterisk after the call is not part of it, and a call of two characters fits between the
// brackets uncut.
TEST_F(Positions, AnObjectPlacedByAShortCallNamesAllOfIt) {
    hear("AB*>TEKO,RELAY*:HAMFEST  *221234/4903.50N/07201.75W/Hamfest here");
    EXPECT_EQ(text::cols(posit_of("HAMFEST"), 76, 80), "<AB>");
    EXPECT_EQ(text::cols(posit_of("HAMFEST"), 1, 10), "HAMFEST   ");
}

// An object says nothing about its sender's own text, so the sender is listed with NEW as a
// placeholder and nothing goes to the log.
TEST_F(Positions, AnObjectFromANewStationLeavesItNew) {
    hear("N3ABC>TEKO:HAMFEST  *221234/4903.50N/07201.75W/Hamfest here");
    EXPECT_EQ(latest_of("N3ABC"), "N3ABC     221200 NEW");
    EXPECT_EQ(p.tables.LatestCount, 1);
    EXPECT_EQ(p.tables.LogPosition, 0);
    EXPECT_NE(posit_of("HAMFEST"), "");
}

// The stored text keeps its old stamp, 221234, while the time heard moves to 221300: the comment
// Mobile is what has to match, not the stamp.
TEST_F(Positions, AHeardPositionRefreshesTheTimeOfAnUnchangedBeacon) {
    hear("N3ABC>TEKO:@221234/4903.50N/07201.75W>Mobile");
    set_time("221300");
    EXPECT_EQ(hear("N3ABC>TEKO:@221300/4903.50N/07201.75W>Mobile"), "Pos:");
    EXPECT_EQ(latest_of("N3ABC"), "N3ABC     221300 @221234/Mobile");
}

// A position refreshes the time of the beacon text only when its comment is
// that text; a position without a comment leaves a real text's time alone.
TEST(PositionsBeaconTime, OnlyTheSameCommentRefreshesIt) {
    struct Case {
        const char* name;
        const char* comment;
        bool refreshed;
    } cases[] = {
        {"same comment", "hello there", true},
        {"same comment with trailing blanks", "hello there  ", true},
        {"no comment", "", false},
        {"another comment", "other words", false},
    };
    for (const auto& c : cases) {
        TestStation s;
        s.hear("N3ABC>BEACON:hello there");
        // The clock has to move between the two packets, or a refreshed time would look like the
        // old one.
        s.set_time("221300");
        s.hear(std::string("N3ABC>TEKO:!4903.50N/07201.75W-") + c.comment);
        EXPECT_EQ(text::cols(s.latest_of("N3ABC"), 11, 16), c.refreshed ? "221300" : "221200")
            << c.name;
    }
}

// The record is handed over in WorkRecord, without a packet being heard. It is padded to the full
// 80 columns, and a first position counts as a move for the own station too.
TEST_F(Positions, StorePositionKeepsTheOwnRecordInSlotZero) {
    p.packets.WorkRecord = "N0TKO     221200 z221200/4000.50N/07500.00W/Moved a bit";
    store_position(p, 0);
    EXPECT_EQ(posit(0), "N0TKO     221200 z221200/4000.50N/07500.00W/Moved a bit");
    EXPECT_EQ(p.tables.PositList[0].size(), 80u);
    EXPECT_EQ(p.tables.TrackCount, 1);
}

}  // namespace
