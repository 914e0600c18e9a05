// Header parsing, beacon texts, queries and the end of a burst.
#include "packets/intake.h"

#include "packets/intake_fixture.h"

namespace {

using Intake = IntakeTest;

// The header "N3ABC>BEACON:" is 13 characters, so the two length cases make lines of 13 + 116 =
// 129, refused, and 13 + 115 = 128, accepted.
TEST(IntakeHeader, EachOutcomeLeavesItsTag) {
    struct Case {
        const char* name;
        std::string line;
        const char* tag;
        int stations_added;
    } cases[] = {
        {"source of 2 characters", "AB>BEACON:hello there", "No>:", 0},
        {"source of 10 characters", "ABCDEFGHIJ>BEACON:hello there", "No>:", 0},
        {"source of 9 characters", "ABCDEFGHI>BEACON:hello there", "New:", 1},
        {"a > in the first two columns is part of the source", "AB>CDE>BEACON:hello there",
         "New:", 1},
        {"no > at all", "just some text on the channel", "No>:", 0},
        {"this station's own packet", "N0TKO>BEACON,RELAY*:my own beacon", "My:", 0},
        {"destination not accepted", "N3ABC>GPSLK,RELAY*:hello there", "To?:", 0},
        {"two-character information field", "N3ABC>BEACON:ab", "Hdr?", 0},
        {"longer than 128", "N3ABC>BEACON:" + std::string(116, 'x'), "Long", 0},
        {"128 is not too long", "N3ABC>BEACON:" + std::string(115, 'x'), "New:", 1},
        {"new station's beacon", "N3ABC>BEACON,RELAY*:hello there", "New:", 1},
        {"prompt prefix removed", "cmd:N3ABC>BEACON,RELAY*:hello there", "New:", 1},
        {"no header colon", "N3ABC>BEACON hello there", "New:", 1},
    };
    for (const auto& c : cases) {
        // A new station for each case, so no earlier line has filled a table and the counts start
        // from 0.
        TestStation s;
        EXPECT_EQ(s.hear(c.line), c.tag) << c.name;
        EXPECT_EQ(s.p.tables.LatestCount, c.stations_added) << c.name;
        // The same number serves both checks: a station added by its first text also makes one log
        // entry, and a refused line makes neither.
        EXPECT_EQ(s.p.tables.LogPosition, c.stations_added) << c.name;
    }
}

TEST_F(Intake, AFirstPositionOfAStationWithABeaconAddsAPositSlot) {
    // The beacon has to come first. A position heard from a station that is still NEW is taken as
    // its text and would give "New:" instead of "Add:".
    hear("N3ABC>BEACON:hello there");
    EXPECT_EQ(hear("N3ABC>TEKO:!4903.50N/07201.75W-Home"), "Add:");
    // The same position again finds the slot made by the line before, so the tag changes and the
    // count stays at 1.
    EXPECT_EQ(hear("N3ABC>TEKO:!4903.50N/07201.75W-Home"), "Pos:");
    EXPECT_EQ(p.tables.PositCount, 1);
}

TEST_F(Intake, RowTwentyFiveShowsTheTagAndTheLine) {
    const std::string line = "N3ABC>BEACON,RELAY*:hello there";
    hear(line);
    EXPECT_EQ(h.row(25), text::pad("New:" + line, 80));
    hear("N3ABC>BEACON,RELAY*:hello there");
    EXPECT_EQ(text::left(h.row(25), 4), "BCN:");
    // Short lines are not shown.
    hear("AB>BEACON:x");
    // The "BCN:" of the line before is still there, which shows that the short line drew nothing.
    EXPECT_EQ(text::left(h.row(25), 4), "BCN:");
}

TEST_F(Intake, TheStationIsRecordedWithItsHeaderAndCounted) {
    // A column other than the first, so that a count put in the wrong hour would be noticed below.
    p.tables.HourColumn = 3;
    hear("N3ABC*>BEACON,W1XX-1*,WIDE2:hello there");
    hear("N3ABC>BEACON,WIDE2:hello there");
    EXPECT_EQ(p.tables.LatestCount, 1);
    EXPECT_EQ(latest(1), "N3ABC     221200 hello there");
    // The header of the second packet has replaced that of the first. The "*" after the first
    // packet's source did not make it another station.
    EXPECT_EQ(text::rtrim(p.tables.LatestHeaders[1]), "N3ABC>BEACON,WIDE2:");
    // Indexed by hour column, then by the station's slot in LatestList; both packets count, though
    // the second brought no new text.
    EXPECT_EQ(p.tables.HourlyCounts[3][1], 2);
}

TEST_F(Intake, OtherDestinationsAreKeptWhenBeaconsOnlyIsOff) {
    h.settings().BeaconsOnly = kFalse;
    // With the setting on, this line gets "To?:" and is dropped. Here it is recorded, but as
    // "BCN:" even though the station is new.
    EXPECT_EQ(hear("N3ABC>GPSLK,RELAY*:hello there"), "BCN:");
    EXPECT_EQ(latest(1), "N3ABC     221200 hello there");
    EXPECT_EQ(p.tables.LogPosition, 0) << "the log is not updated while OTHERpkts is on";
}

TEST_F(Intake, ASecondIdenticalBeaconOnlyRefreshesTheRecord) {
    hear("N3ABC>BEACON:hello there");
    // The one tone belongs to the new text. The count is checked again after the repeat, which
    // must stay silent.
    ASSERT_EQ(h.speaker.tones.size(), 1u);
    EXPECT_EQ(h.speaker.tones[0].frequency, 1200);
    set_time("221215");
    EXPECT_EQ(hear("N3ABC>BEACON:hello there   "), "BCN:");
    // Only the time in the station's record moves on, from 221200 to 221215. The log entry checked
    // below keeps the time of the first hearing.
    EXPECT_EQ(latest(1), "N3ABC     221215 hello there");
    EXPECT_EQ(p.tables.LogPosition, 1);
    EXPECT_EQ(h.speaker.tones.size(), 1u);
    EXPECT_EQ(text::rtrim(p.tables.AllBeaconList[1]), "N3ABC     221200 hello there");

    EXPECT_EQ(hear("N3ABC>BEACON:a new text"), "New:");
    EXPECT_EQ(p.tables.LogPosition, 2);
}

// A text is the same as the stored one when it ends it, trailing blanks not
// counted; an empty text is the same only as an empty one.
TEST(IntakeSameText, EachCandidateAgainstAStoredText) {
    // The comparison is made from the end of the stored text: "there" ends "hello there" and is
    // the same, while "hello" only begins it and is new.
    struct Case {
        const char* name;
        const char* first;  // nullptr: the station is still NEW
        std::string second;
        const char* tag;
    } cases[] = {
        {"same text", "hello there", "hello there", "BCN:"},
        {"same text with trailing blanks", "hello there", "hello there   ", "BCN:"},
        {"a shorter text that ends the stored one", "hello there", "there", "BCN:"},
        {"a shorter text that does not", "hello there", "hello", "New:"},
        {"a longer text", "hello there", "well hello there", "New:"},
        {"empty after a real text", "hello there", "   ", "New:"},
        {"position without comment after NEW", nullptr, "!4503.00N/09303.00W-", "New:"},
        {"grid square with nothing after ]", nullptr, "[EN35]", "New:"},
        {"position with a comment after NEW", nullptr, "!4503.00N/09303.00W-Home", "New:"},
    };
    for (const auto& c : cases) {
        TestStation s;
        // Without a first text nothing is sent here, so the second line is the first one heard
        // from the station and meets a NEW entry.
        if (c.first) s.hear(std::string("K5MIN>BEACON:") + c.first);
        // Taken between the two lines, since a first text has already made its own log entry.
        const int logged = s.p.tables.LogPosition;
        const std::string destination = c.first ? "K5MIN>BEACON:" : "K5MIN>TEKO:";
        EXPECT_EQ(s.hear(destination + c.second), c.tag) << c.name;
        // The comparison adds 1 for "New:" and 0 for any other tag, so a repeated text must leave
        // the log where it was.
        EXPECT_EQ(s.p.tables.LogPosition, logged + (std::string(c.tag) == "New:")) << c.name;
    }
}

TEST_F(Intake, APacketToIdKeepsTheStoredBeaconUnlessItIsStillNew) {
    // The order matters: the ID text fills the NEW entry, the beacon replaces it, and the same ID
    // text then finds a real beacon and has to leave it alone.
    EXPECT_EQ(hear("N3ABC>ID:N3ABC/R"), "New:") << "a NEW entry takes any text";
    EXPECT_EQ(latest(1), "N3ABC     221200 N3ABC/R");
    hear("N3ABC>BEACON:hello there");
    EXPECT_EQ(hear("N3ABC>ID:N3ABC/R"), "TKO:");
    EXPECT_EQ(latest(1), "N3ABC     221200 hello there");
    // One entry for the first ID text and one for the beacon; the second ID packet adds none.
    EXPECT_EQ(p.tables.LogPosition, 2);
}

TEST_F(Intake, CwAnnouncementShowsTheNewLogEntry) {
    h.settings().CwAnnounce = kTrue;
    const std::string line = "N3ABC>BEACON:hello there";
    // Without the setting, row 25 would show the tag and the line as received. With it, the record
    // follows the tag, with the time in place of the header.
    hear(line);
    // The line's tag is written over columns 1-4 of the announcement.
    EXPECT_EQ(h.row(25), text::pad("New:N3ABC     221200 hello there", 80));
}

TEST_F(Intake, QueriesBringReportsForwardAndAreNotBeacons) {
    h.clock.set(2026, 12, 22, 1000);
    // The beacon is far off and the report, at 1005, is only five seconds away, so the query has
    // one time to bring forward and one to leave alone.
    p.transmit.BeaconNextSend = 5000;
    p.transmit.ReportNextSend = 1005;
    EXPECT_EQ(hear("N3ABC>BEACON:?teko? please"), "TKO:");
    // A query to all is answered 10 to 69 seconds after the clock's 1000, so a range is checked
    // and not one time.
    EXPECT_GE(p.transmit.BeaconNextSend, 1010);
    EXPECT_LT(p.transmit.BeaconNextSend, 1070);
    EXPECT_EQ(p.transmit.ReportNextSend, 1005) << "a query never makes a report later";
    EXPECT_EQ(text::right(latest(1), 3), "NEW") << "a query is no beacon text";

    // Put far off again, because the 1005 left from the first query is already within the range
    // checked below.
    p.transmit.ReportNextSend = 5000;
    hear("N3ABC>BEACON:?WX? anyone");
    EXPECT_GE(p.transmit.ReportNextSend, 1000);
    EXPECT_LT(p.transmit.ReportNextSend, 1010);
    hear("N3ABC>BEACON:Ping! are you there");
    // None of the three queries, "Ping!" included, was logged as a beacon text.
    EXPECT_EQ(p.tables.LogPosition, 0);
}

// A plain position after free text starts the information field at its "!":
// the free text is the beacon of a NEW station, not a query to answer.
TEST_F(Intake, AQueryWordBeforeAPlainPositionIsNoQuery) {
    h.clock.set(2026, 12, 22, 1000);
    // Far enough ahead that an answer to the query would show as an earlier time; it must still be
    // 5000 after the line.
    p.transmit.BeaconNextSend = 5000;
    EXPECT_EQ(hear("N3ABC>BEACON:?TEKO? !4903.50N/07201.75W-"), "New:");
    EXPECT_EQ(p.transmit.BeaconNextSend, 5000);
    EXPECT_EQ(latest(1), "N3ABC     221200 ?TEKO? !4903.50N/07201.75W-");
    // The position is stored from column 26 on; its 19 characters, symbol included, end at column
    // 44.
    EXPECT_EQ(text::cols(posit(1), 26, 44), "4903.50N/07201.75W-");
}

TEST_F(Intake, AnswerQuerySpreadsObjectsAndMessageLines) {
    h.clock.set(2026, 12, 22, 1000);
    p.core.QueryRepeatFactor = 2;
    p.tables.PositCount = 3;
    // The 9000s mark times that the query must bring forward. The 1012 and 1017 of the next two
    // slots are sooner than the times the query would give them.
    p.tables.PositNextSend[1] = 9000;
    p.tables.PositNextSend[2] = 1012;  // already sooner: kept
    p.tables.PositNextSend[3] = 1017;  // would move later: kept
    p.messaging.OutCount = 1;
    p.messaging.OutNextSend[1] = 9000;
    p.transmit.BeaconNextSend = p.transmit.ReportNextSend = 9000;
    answer_query(p, 0);  // addressed to this station: d is 10, then 15
    EXPECT_EQ(p.transmit.BeaconNextSend, 1010);
    EXPECT_EQ(p.transmit.ReportNextSend, 1010);
    EXPECT_EQ(p.tables.PositNextSend[1], 1016);
    EXPECT_EQ(p.tables.PositNextSend[2], 1012);
    EXPECT_EQ(p.tables.PositNextSend[3], 1017);
    // The message lines follow the objects in the spread, so this one goes out after the 1016 of
    // the first object.
    EXPECT_EQ(p.messaging.OutNextSend[1], 1019);
}

TEST_F(Intake, AConnectNoticeEndingABurstOpensTheTerminal) {
    // Both lines arrive together and make one burst, so the notice is not its last line. The other
    // line is this station's own packet, which sounds no tone that could hide the result.
    h.com1.receive("*** CONNECTED to N3ABC\r\nN0TKO>BEACON:own\r\n");
    packet_intake(p);
    EXPECT_TRUE(h.speaker.tones.empty()) << "a notice inside a burst is ignored";

    h.com1.receive("N0TKO>BEACON:own\r\n*** CONNECTED to N3ABC\r\n");
    packet_intake(p);
    // One alarm is nine tones; the 9 and the 18 expected further down count whole alarms.
    ASSERT_EQ(h.speaker.tones.size(), 9u);
    EXPECT_EQ(h.speaker.tones[0].frequency, 200);
    EXPECT_EQ(h.speaker.tones[1].frequency, 700);
    EXPECT_EQ(h.speaker.tones[8].frequency, 1500);
    EXPECT_EQ(p.packets.LastLineRead, "*** CONNECTED to N3ABC");

    // LastLineRead still holds the notice at this point, so a burst without new lines must not act
    // on it again.
    packet_intake(p);  // nothing new read: no second alarm
    EXPECT_EQ(h.speaker.tones.size(), 9u);

    // The notice printed right after the command prompt is the same notice.
    h.com1.receive("cmd:*** CONNECTED to N3ABC\r\n");
    // The prompt is cut off before the line is looked at, so LastLineRead holds the bare notice
    // and the alarm sounds a second time.
    packet_intake(p);
    EXPECT_EQ(h.speaker.tones.size(), 18u);
    EXPECT_EQ(p.packets.LastLineRead, "*** CONNECTED to N3ABC");
}

TEST_F(Intake, APartialLineIsTakenAfterTheTimeout) {
    // No line end follows the text. Intake waits for more until the clock has moved on by a
    // second, then takes what it has as a line.
    h.com1.receive("N3ABC>BEACON:hello there");
    const float before = h.clock.seconds();
    packet_intake(p);
    EXPECT_EQ(latest(1), "N3ABC     221200 hello there");
    EXPECT_GE(h.clock.seconds() - before, 1.0f);
    EXPECT_LT(h.clock.seconds() - before, 1.1f);
}

TEST_F(Intake, RawEchoPrintsTheLineAndLeavesRowTwentyFive) {
    h.settings().RawEcho = kTrue;
    EXPECT_EQ(hear("N0TKO>BEACON:this station's own beacon"), "My:");
    EXPECT_EQ(h.row(24), text::pad("N0TKO>BEACON:this station's own beacon", 80));
    // The echo uses row 24, so row 25 must stay blank, although the tag is still set.
    EXPECT_EQ(h.row(25), std::string(80, ' '));
}

}  // namespace
