/*
 * Runs the add, move and typed-position dialogues through the key dispatcher and checks the
 * records, send schedules and screen rows they leave behind. Answers are queued before the command
 * key is dispatched, because that one call runs the whole dialogue and reads them as it asks. The
 * order and number of answers must therefore match the questions, and keys left in the queue show
 * that a question was never reached. Adding asks for a name and then six answers; moving a station
 * asks only the six.
 */
#include "editing/dialogues.h"

#include <deque>

#include "core/watching_keyboard.h"
#include "editing_fixture.h"
#include "map/map_cursor.h"
#include "packets/intake.h"
#include "sensors/nmea.h"
#include "stations/list_screens.h"
#include "stations/tables.h"
#include "editing/selection.h"

namespace {

using editingtest::EditingTest;
using editingtest::posit;

constexpr unsigned char kAltA = 30, kAltI = 23;
const char* const kEsc = "\x1b";

// The cursor at 38 59.12' N, 76 29.34' W.
class Dialogues : public EditingTest {
  protected:
    // The base set-up has to come first, as it draws the map the cursor is placed on. 0.98534 of a
    // degree is 59.12 minutes and 0.48901 is 29.34, and the assertion stops a test early if the
    // text that later checks quote is not there.
    void SetUp() override {
        EditingTest::SetUp();
        cursor_at(38.98534f, 76.48901f);
        update_cursor(p);
        ASSERT_EQ(p.map.View.CursorText, "/3859.12N/07629.34W");
        h.set_heard_time("221230");
    }
    // Alt-A with a name and then one answer per question: symbol key,
    // course, speed, comment, time, confirmation.
    void add(std::string_view name, std::initializer_list<std::string_view> answers) {
        h.answer(name);
        for (std::string_view a : answers) h.answer(a);
        scan_key(kAltA);
    }
    // Holds copies of the whole lists, so the comparison also notices a write to a slot beyond the
    // counts. Of the track memory only the count is kept.
    struct Snapshot {
        decltype(StationTables::PositList) posits;
        decltype(StationTables::LatestList) latest;
        int posit_count, latest_count, track_count;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() {
        return {p.tables.PositList, p.tables.LatestList, p.tables.PositCount, p.tables.LatestCount,
                p.tables.TrackCount};
    }
};

TEST_F(Dialogues, AddWithEmptyAnswersStoresAnObjectAtTheCursor) {
    // Moves the clock on, so that the next-send time below can only match if the add itself set
    // it.
    h.advance(50);
    add("ABC", {"", "", "", "", "", "y"});
    ASSERT_EQ(p.tables.PositCount, 1);
    // The record's columns: name 1 to 10, time heard 11 to 16, kind 18, position time 19 to 24,
    // latitude 26 to 33, longitude 35 to 43, symbol 44, and from 45 the course and speed or the
    // comment.
    EXPECT_EQ(record(1), text::pad("ABC       221230 +221230/3859.12N/07629.34W/object", 80));
    EXPECT_EQ(p.tables.LatestCount, 1);
    EXPECT_EQ(p.tables.LatestList[1], text::pad("ABC       221230 +221230/object", 120));
    EXPECT_EQ(text::left(p.tables.TrackMemory[static_cast<std::size_t>(p.tables.TrackCount)], 51),
              text::left(record(1), 51));
    // Placed: due at once, then on the object schedule.
    EXPECT_EQ(p.tables.PositPeriod[1], 8);
    EXPECT_EQ(p.tables.PositNextSend[1], h.now());
    // Hooked for a moment, then back to the plain cursor.
    EXPECT_FALSE(is_set(p.selection.Hooked));
    // The slot number outlives the hook, so only the Hooked flag tells whether a station is
    // hooked.
    EXPECT_EQ(p.selection.HookedSlot, 1);
    EXPECT_EQ(text::left(h.row(22), 6), "Cursr@");
    EXPECT_EQ(text::left(h.row(23), 8), "Pos:+221");
}

TEST_F(Dialogues, AnswersAsTheyAreStored) {
    // Course and speed are brought to three digits, from the right: "5" gives 005 and "12345"
    // gives 345. If either is not zero, both are stored as eight columns such as "005/000/", which
    // moves the comment from 45 to 53. If both are zero the field is left out. A short time is
    // filled with zeros on the left, so "1230" becomes 001230.
    struct Case {
        const char* name;
        std::string symbol, course, speed, comment, time;
        std::string want;  // columns 19 to 80, trailing blanks removed
    } cases[] = {
        {"course 5", "", "5", "", "", "", "221230/3859.12N/07629.34W/005/000/object"},
        {"course 12345", "", "12345", "", "", "", "221230/3859.12N/07629.34W/345/000/object"},
        {"course and speed zero: comment at 45", "", "0", "0", "Base", "",
         "221230/3859.12N/07629.34W/Base"},
        {"speed 10: comment at 53", "", "", "10", "Moving", "",
         "221230/3859.12N/07629.34W/000/010/Moving"},
        {"time 1230", "", "", "", "", "1230", "001230/3859.12N/07629.34W/object"},
        {"blanks only count as no answer", "", "   ", "  ", "", "   ",
         "221230/3859.12N/07629.34W/object"},
        {"blanks only as the comment clear it", "", "", "", "   ", "",
         "221230/3859.12N/07629.34W/"},
        {"symbol V: a vehicle", "V", "", "", "", "", "221230/3859.12N/07629.34W>object"},
        {"course not a number: kept as typed, read as its leading number", "", "12a", "", "", "",
         "221230/3859.12N/07629.34W/12a/000/object"},
    };
    for (const Case& c : cases) {
        // Each case needs its own program, since the add must land in slot 1 of an empty table.
        Harness fresh;
        fresh.station_on_com1("N0CALL", "3900.00N/07630.00W-Home");
        Program& q = fresh.program();
        q.settings.MapCenterLat = 39.0f;
        q.settings.MapCenterLon = 76.5f;
        q.settings.MapRange = 64;
        draw_map(q);
        q.selection.CursorLat = 38.98534f;
        q.selection.CursorLon = 76.48901f;
        update_cursor(q);
        fresh.set_heard_time("221230");
        fresh.answer("OBJ");
        // The symbol is typed without Return because the question takes a single key; a Return
        // after "V" would be left to answer the course question.
        fresh.type(c.symbol.empty() ? "\r" : c.symbol);
        for (const std::string& a : {c.course, c.speed, c.comment, c.time, std::string("Y")})
            fresh.answer(a);
        // Built from single characters because the key starts with a zero byte, at which a plain
        // string literal would end.
        dispatch_key(q, std::string{'\0', static_cast<char>(kAltA)});
        ASSERT_EQ(q.tables.PositCount, 1) << c.name;
        EXPECT_EQ(text::rtrim(text::mid(q.tables.PositList[1], 19)), c.want) << c.name;
    }
}

// The prompt's length puts the typing at the comment's own column in the record: the first is 44
// characters with its last blank, so typing starts at 45, and the second is 52, so it starts at
// 53.
TEST(DialoguePrompts, CommentPromptEndsByItsColumn) {
    struct Case {
        const char* name;
        std::string speed;
        std::string prompt;
        int column;
    } cases[] = {
        {"course and speed 0", "", "Enter new or modified comments (or hit CR)? ", 45},
        {"speed 10", "10", "Enter new or modified comments (or hit CR if same)? ", 53},
    };
    for (const Case& c : cases) {
        Harness h;
        // In order: the name "O" and Return, Return for the symbol and Return for the course. The
        // speed, the comment "x", an empty time and the refusal "N" follow, so no station is
        // stored.
        std::deque<std::string> keys = {"O", "\r", "\r", "\r"};
        for (char ch : c.speed) keys.emplace_back(1, ch);
        for (const char* k : {"\r", "x", "\r", "\r", "N", "\r"}) keys.emplace_back(k);
        WatchingKeyboard kb(h.display, 23, keys);
        // A second program on the harness's devices, with only the keyboard replaced, so that row
        // 23 is noted at every key the dialogue asks for.
        Platform platform{h.display, kb, h.com1, h.com2, h.clock, h.speaker, h.fs(), {}};
        Program p(platform);
        draw_map(p);
        add_station_at_cursor(p);
        std::size_t i = 0;
        while (i < kb.rows.size() && text::left(kb.rows[i], 31) != text::left(c.prompt, 31)) ++i;
        // The first 31 characters are common to both wordings, so the search finds the prompt even
        // if its ending is wrong. The entry after it is needed too, as it shows the row with "x"
        // typed.
        ASSERT_LT(i + 1, kb.rows.size()) << c.name;
        EXPECT_EQ(text::rtrim(kb.rows[i]), text::rtrim(c.prompt)) << c.name;
        EXPECT_EQ(text::at(kb.rows[i + 1], c.column), 'x') << c.name << ": typed at the column";
        EXPECT_EQ(p.tables.PositCount, 0) << c.name;
    }
}

// The comment may fill the record up to column 79, and column 80 stays blank. From 45 that leaves
// 35 characters, and from 53 it leaves 27.
TEST_F(Dialogues, CommentStartsAtItsColumnAndIsCutToTheRecord) {
    add("OBJ", {"", "", "", std::string(40, 'x'), "", "Y"});
    EXPECT_EQ(text::mid(record(1), 45), std::string(35, 'x') + " ");
    add("MOV", {"", "", "10", std::string(40, 'y'), "", "Y"});
    EXPECT_EQ(text::mid(record(2), 53), std::string(27, 'y') + " ");
}

TEST_F(Dialogues, ConfirmationOtherThanYOrNBeepsAndAsksAgain) {
    add("ABC", {"", "", "", "", "", "maybe", "", "Y"});
    int beeps = 0;
    for (const auto& t : h.tones()) beeps += t.frequency == 800.0f ? 1 : 0;
    // One beep for "maybe" and one for the empty answer; neither counts as a yes or a no.
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(p.tables.PositCount, 1);
}

TEST_F(Dialogues, NoOrEscAtAnyQuestionLeavesTheTablesUntouched) {
    // With a station already stored, a changed or lost record would show as well as an added one.
    stations({posit("K1", "3910.00N/07640.00W>")});
    const Snapshot before = snapshot();
    const std::vector<std::string> answers = {"ABC", "", "", "", "", "", "Y"};
    const char* questions[] = {"name",    "symbol", "course",      "speed",
                               "comment", "time",   "confirmation"};
    // Each round answers the questions before esc_at in full and then breaks off, so round 0 stops
    // at the name and round 6 at the confirmation. The tables must come through every round
    // unchanged, since the same snapshot serves them all.
    for (std::size_t esc_at = 0; esc_at < answers.size(); ++esc_at) {
        for (std::size_t i = 0; i < esc_at; ++i) h.answer(answers[i]);
        h.type("12");  // half an answer, then Esc
        h.type(kEsc);
        scan_key(kAltA);
        EXPECT_TRUE(snapshot() == before) << "Esc at the " << questions[esc_at];
        EXPECT_EQ(h.keyboard.pending(), 0u) << questions[esc_at];
        EXPECT_FALSE(is_set(p.selection.Hooked)) << questions[esc_at];
    }
    add("ABC", {"", "", "", "", "", "n"});
    EXPECT_TRUE(snapshot() == before) << "N at the confirmation";

    // Esc in the typed-position questions, and while moving a hooked station.
    h.type(kEsc);
    scan_key(kAltI);
    h.answer("3859.12N");
    h.type(kEsc);
    scan_key(kAltI);
    EXPECT_EQ(p.map.View.CursorText, "/3859.12N/07629.34W") << "the cursor's own text again";
    p.selection.SelectedSlot = 1;
    hook_selected(p);
    // Moving asks for no name, so the two Returns pass the symbol and the course and Esc falls on
    // the speed.
    h.type("\r\r");
    h.type(kEsc);
    scan_key(scan::Ins);
    EXPECT_TRUE(snapshot() == before) << "Esc while moving K1";
}

// Latitude and longitude must come to 17 characters together, however they are divided: 8 + 9 and
// 7 + 10 pass, 8 + 8 does not. The text is then taken as typed, even without the point in
// "385912N".
TEST_F(Dialogues, TypedPositionCountsOnlyTheTotalLength) {
    struct Case {
        const char* name;
        std::string lat, lon;
        bool accepted;
    } cases[] = {
        {"8 and 9", "3859.12N", "07629.34W", true},
        {"7 and 10", "385912N", "076029.34W", true},
        {"8 and 8", "3859.12N", "7629.34W", false},
    };
    for (const Case& c : cases) {
        h.answer(c.lat);
        h.answer(c.lon);
        if (!c.accepted) {
            h.answer("");  // the second round: both empty drops the command
            h.answer("");
        }
        const std::string before = p.map.View.CursorText;
        const bool accepted = typed_position(p);
        EXPECT_EQ(accepted, c.accepted) << c.name;
        if (accepted) {
            EXPECT_EQ(p.map.View.CursorText, "/" + c.lat + "/" + c.lon) << c.name;
        }
        if (!accepted) {
            EXPECT_EQ(text::left(h.row(22), 18), "Redo from start...") << c.name;
            EXPECT_EQ(text::rtrim(h.row(23)), "") << c.name;
        }
        // Puts the cursor's own text back, so that a typed position does not carry over into the
        // next case.
        update_cursor(p);
    }
}

TEST_F(Dialogues, AltIAddsAtTheTypedPosition) {
    h.answer("4000.00N");
    h.answer("07500.00W");
    h.answer("FAR");
    for (const char* a : {"", "", "", "", "", "Y"}) h.answer(a);
    scan_key(kAltI);
    ASSERT_EQ(p.tables.PositCount, 1);
    EXPECT_EQ(text::cols(record(1), 25, 44), "/4000.00N/07500.00W/");
    EXPECT_EQ(p.core.CommandKey, "");
}

TEST_F(Dialogues, FullTablesRefuseAnAdd) {
    p.tables.PositCount = 80;
    h.answer("ABC");
    scan_key(kAltA);
    EXPECT_EQ(text::rtrim(h.row(23)),
              "***  ARRAYS ARE FULL.  DELETE SOME STATIONS FROM EITHER THE  P  or L  LISTS ***");
    EXPECT_EQ(p.tables.PositCount, 80);
    // The three letters of the name and its Return are still queued.
    EXPECT_EQ(h.keyboard.pending(), 4u) << "no question was asked";
}

TEST_F(Dialogues, EmptyNameAddsNothing) {
    h.answer("");
    scan_key(kAltA);
    EXPECT_EQ(p.tables.PositCount, 0);
    EXPECT_EQ(p.selection.SelectedSlot, 0);
}

// Empty answers keep the symbol, course, speed and comment. The position and both times change,
// the kind goes from '!' to '+', and the period starts at 5, where a newly added object starts at
// 8.
TEST_F(Dialogues, InsertMovesTheHookedStationAndRestartsItsScheduleAt5) {
    stations({posit("K1", "3910.00N/07640.00W>", '!', "090/010/going")});
    p.selection.SelectedSlot = 1;
    hook_selected(p);
    cursor_at(38.98534f, 76.48901f);
    h.advance(30);
    for (const char* a : {"", "", "", "", "", "Y"}) h.answer(a);
    scan_key(scan::Ins);
    EXPECT_EQ(record(1),
              text::pad("K1        221230 +221230/3859.12N/07629.34W>090/010/going", 80));
    EXPECT_EQ(p.tables.PositPeriod[1], 5);
    EXPECT_EQ(p.tables.PositNextSend[1], h.now());
    EXPECT_FALSE(is_set(p.selection.Hooked));
}

// A tracker's GPS fix waiting for its VTG when the operator adds an object is
// stored as it would have been; one of the station being placed is dropped,
// so that it does not put the station back where it was.
TEST_F(Dialogues, AConfirmedEditLeavesOtherStationsPendingFixes) {
    const std::string body = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
    // The checksum is computed from the body, so the sentence stays valid if the body is edited.
    const std::string gga = "$" + body + "*" + nmea::checksum_of(body);
    for (const char* placed : {"ABC", "N3ABC-7"}) {
        Harness& t = h;
        t.hear("N3ABC-7>TEKO:" + gga);
        packet_intake(p);
        // The fix must still be waiting here, or the edit below would have nothing to keep or
        // drop.
        ASSERT_NE(p.core.PendingFixTime, 0);
        const int tracker = find_posit(p, "N3ABC-7");
        if (std::string(placed) == "ABC") {
            add("ABC", {"", "", "", "", "", "y"});
        } else {
            p.selection.SelectedSlot = tracker;
            hook_selected(p);
            cursor_at(38.98534f, 76.48901f);
            for (const char* a : {"", "", "", "", "", "Y"}) h.answer(a);
            scan_key(scan::Ins);
        }
        // Gives the waiting fix time to be stored. In the "ABC" round it then appears as 4807.03N,
        // the third decimal of 4807.038 dropped; in the other round the hand-placed position must
        // still stand.
        t.run_for(1.5f);
        EXPECT_EQ(text::cols(record(tracker), 25, 43),
                  std::string(placed) == "ABC" ? "/4807.03N/01131.00E" : "/3859.12N/07629.34W")
            << placed;
    }
}

// A station under alarm that the operator moves by hand raises the alarm, as
// any move of it does.
TEST_F(Dialogues, MovingTheAlarmedStationRaisesTheAlarm) {
    stations({posit("K1", "3910.00N/07640.00W>"), posit("K2", "3920.00N/07650.00W>")});
    p.tables.AlarmSlot = 2;
    // Slot 1 goes first, to show that moving a station without the alarm leaves it quiet.
    for (const int slot : {1, 2}) {
        p.selection.SelectedSlot = slot;
        hook_selected(p);
        for (const char* a : {"", "", "", "", "", "Y"}) h.answer(a);
        scan_key(scan::Ins);
        EXPECT_EQ(is_set(p.tables.AlarmActive), slot == 2) << slot;
    }
    // Drops the tones sounded so far, so that the 2000 Hz one must come from the alarm while the
    // loop runs.
    h.clear_tones();
    h.run_for(6);
    EXPECT_TRUE(h.heard_tone(2000));
}

TEST_F(Dialogues, InsertRightAfterStartUpPlacesThisStation) {
    p.settings.OwnPositionUnset = kTrue;
    // A fresh selection points at slot 0, this station's own record, so Insert works without a
    // hook. Its schedule is kept in p.transmit and not in the PositList arrays.
    p.selection = SelectionState{};
    cursor_at(38.98534f, 76.48901f);
    h.advance(30);
    for (const char* a : {"", "", "", "", "", "Y"}) h.answer(a);
    scan_key(scan::Ins);
    EXPECT_EQ(text::cols(record(0), 25, 44), "/3859.12N/07629.34W-");
    EXPECT_FALSE(is_set(p.settings.OwnPositionUnset));
    EXPECT_EQ(p.transmit.ReportPeriod, 5);
    EXPECT_EQ(p.transmit.ReportNextSend, h.now());
    EXPECT_EQ(p.tables.PositCount, 0);
}

TEST_F(Dialogues, CtrlFTypesTheOwnPositionAndNeverHooks) {
    h.answer("4000.00N");
    h.answer("07500.00W");
    // The two position answers are followed directly by the six for a move, as this station
    // already has its name.
    for (const char* a : {"", "", "", "", "", "Y"}) h.answer(a);
    h.advance(30);
    key("\x06");
    EXPECT_EQ(text::cols(record(0), 25, 44), "/4000.00N/07500.00W-");
    EXPECT_EQ(text::at(record(0), 18), '+');
    EXPECT_FALSE(is_set(p.selection.Hooked));
    EXPECT_EQ(p.selection.SelectedSlot, 0);
    EXPECT_EQ(p.transmit.ReportNextSend, h.now());
}

TEST_F(Dialogues, ChangeFromThePositsListAtTheCursor) {
    stations({posit("K1", "3910.00N/07640.00W>")});
    show_posits(p);
    // List rows start at 6 with this station, so row 7 is slot 1. The "C" is queued before the
    // Return that opens the row's question.
    marker_on_row(7);
    h.type("C");
    for (const char* a : {"", "", "", "Changed", "", "Y"}) h.answer(a);
    key("\r");
    EXPECT_EQ(text::cols(record(1), 25, 44), "/3859.12N/07629.34W>");
    EXPECT_EQ(text::rtrim(text::mid(record(1), 45)), "Changed");
    EXPECT_EQ(text::at(record(1), 18), '+');
}

TEST_F(Dialogues, WithoutATncDriverTheOperatorIsToldToUpload) {
    p.settings.TncDriver = "ModemOff";
    add("ABC", {"", "", "", "", "", "Y"});
    EXPECT_EQ(text::rtrim(h.row(25)),
              "****|  After all units are re-positioned,  upload Yard-wide with CTRL-U  |****");
}

TEST_F(Dialogues, NetconCautionAfterEveryKey) {
    key("\x0E");
    EXPECT_EQ(h.row(24),
              "***  CAUTION !  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  ***");
    key("C");
    EXPECT_EQ(text::left(h.row(24), 20), "***  CAUTION !  NETC");
    key("\x0E");
    EXPECT_EQ(text::rtrim(h.row(24)), "");
}

}  // namespace

namespace {

TEST(FirstRunPlacement, TheNewUserPlacesThisStationWithTheCursorAndInsert) {
    HarnessOptions new_user;
    new_user.first_run = true;
    Harness h(new_user);
    h.type("k7new\r");  // call
    h.type("n\r");      // no TNC
    h.type("-7\r");     // UTC offset
    h.type("\r");       // no sensor
    h.start_up();
    Program& p = h.program();
    ASSERT_TRUE(is_set(p.settings.OwnPositionUnset));
    ASSERT_EQ(text::rtrim(text::mid(p.tables.PositList[0], 26)), "0000.00N/00000.00W/NewUser");
    // Moves the cursor off its starting place before the position is taken.
    for (int i = 0; i < 3; ++i) h.press(scan::Right);
    h.press(scan::Up);
    h.run_for(1);
    const std::string placed_at = p.map.View.CursorText;
    // Here Insert is queued ahead of its answers, and the loop in run_for takes them all in that
    // order.
    h.press(scan::Ins);
    for (const char* a : {"", "", "", "", "", "y"}) h.answer(a);
    h.run_for(1);
    EXPECT_EQ(h.keyboard.pending(), 0u);
    EXPECT_FALSE(is_set(p.settings.OwnPositionUnset));
    // Columns 25 to 43 are the 19 characters of the cursor text, from its leading slash to the W.
    EXPECT_EQ(text::cols(p.tables.PositList[0], 25, 43), placed_at);
    EXPECT_NE(text::cols(p.tables.PositList[0], 26, 33), "0000.00N");
    EXPECT_EQ(text::rtrim(text::mid(p.tables.PositList[0], 45)), "NewUser");
    EXPECT_FALSE(h.screen_contains("** MAP is defaulted to")) << h.screen();
    EXPECT_EQ(p.tables.PositCount, 0) << "no object was added";
}

}  // namespace
