// Today's position forms, translated into the station's own forms, and the
// station that hears them: positions on the lists, objects under their own
// names, today's destinations let through, and --classic leaving all as it was.
#include "packets/todays_forms.h"

#include <cmath>

#include "core/commands.h"
#include "packets/intake_fixture.h"
#include "sim/capture.h"

namespace {

// Compressed latitude and longitude, encoded from degrees as the published
// description of the compressed form gives it (the decoder's inverse).
std::string base91_4(long v) {
    // Base-91 digits run from ! for 0, most significant first, so the loop fills from the right.
    // Latitude 49.5 gives 380926 * 40.5 = 15427503, which is the digits 20, 43, 0, 0, or 5L!!. The
    // largest value, 68566680 at the south pole or 180 east, is still below 91 to the 4th power,
    // so four digits hold it.
    std::string s(4, '!');
    for (int i = 3; i >= 0; --i) {
        s[static_cast<std::size_t>(i)] = static_cast<char>(33 + v % 91);
        v /= 91;
    }
    return s;
}
std::string compressed(double lat, double lon_east, char symbol, const std::string& cst = "   ") {
    // South and west are negative on input. With the table character, two groups of four, the
    // symbol and three more characters the form is thirteen long; three blanks at the end mean no
    // course, speed or altitude.
    return "/" + base91_4(std::lround(380926.0 * (90.0 - lat))) +
           base91_4(std::lround(190463.0 * (180.0 + lon_east))) + symbol + cst;
}

TEST(TodaysForms, EachFormTranslatesIntoTheStationsOwnForm) {
    struct Case {
        const char* name;
        const char* destination;
        std::string info;
        const char* translated;
    } cases[] = {
        {"plain with messaging", "APZ001", "=4903.50N/07201.75W-Test 001234",
         "!4903.50N/07201.75W-Test 001234"},
        {"plain on the alternate table", "APZ001", "!4903.50N\\07201.75WA", "!4903.50N/07201.75WA"},
        {"plain with an overlay, course and speed", "APZ001", "=4903.50S507201.75E>088/036",
         "!4903.50S/07201.75E>088/036"},
        {"imprecise position", "APZ001", "=49  .  N/072  .  W-", "!49  .  N/072  .  W-"},
        {"time-stamped UTC", "APZ001", "/092345z4903.50N/07201.75W>Test1234",
         "z092345/4903.50N/07201.75W>Test1234"},
        {"time-stamped local with messaging", "APZ001", "@092345/4903.50N\\07201.75W>",
         "@092345/4903.50N/07201.75W>"},
        {"time-stamped UTC with messaging", "APZ001", "@092345z4903.50N/07201.75W>088/036",
         "z092345/4903.50N/07201.75W>088/036"},
        {"hours, minutes and seconds take today's day", "APZ001", "/234517h4903.50N/07201.75W>",
         "z252345/4903.50N/07201.75W>"},
        {"compressed with course and speed", "APZ001", "!/5L!!<*e7>7P[",
         "!4930.00N/07245.00W>088/036"},
        {"compressed with an altitude", "APZ001", "=/5L!!<*e7OS]Q 10004 feet",
         "!4930.00N/07245.00WOA=010004  10004 feet"},
        {"compressed, time-stamped", "APZ001", "@092345z/5L!!<*e7>   comment",
         "z092345/4930.00N/07245.00W>comment"},
        {"compressed at the equator on 0", "APZ001", "!" + compressed(0, 0, '-'),
         "!0000.00N/00000.00E-"},
        {"compressed at the north pole, 180 west", "APZ001", "!" + compressed(90, -180, '-'),
         "!9000.00N/18000.00W-"},
        {"compressed at the south pole, 180 east", "APZ001", "!" + compressed(-90, 180, '-'),
         "!9000.00S/18000.00E-"},
        {"compressed just south and east of 0", "APZ001", "!" + compressed(-0.5, 0.01, 'k'),
         "!0030.00S/00000.60Ek"},
        {"compressed just west of 180", "APZ001", "!" + compressed(12.25, -179.99, 'k'),
         "!1215.00N/17959.40Wk"},
        {"compressed just east of 180", "APZ001", "!" + compressed(-12.25, 179.99, 'k'),
         "!1215.00S/17959.40Ek"},
        {"destination position, north and west, moving", "SS2UVT-2", "`(#fnPO>/]Mobile",
         "!3325.64N/11207.74W>251/025En Route Mobile"},
        {"destination position, south and east, standing", "QRS456", "`!Y(l !k/",
         "!1234.56S/00501.12Ek005/000Off Duty"},
        {"destination position near the pole and 180", "XYUYYY", "'kW~l !>/",
         "!8959.99N/17959.98W>005/000Off Duty"},
        {"destination position with an altitude", "SS2UVT", "`(#fnPO>/\"4T}on the hill",
         "!3325.64N/11207.74W>251/025En Route A=000200 on the hill"},
        {"object, live", "APZ001", ";LEADER   *092345z4903.50N/07201.75W>088/036",
         "LEADER   *092345/4903.50N/07201.75W>088/036"},
        {"object, killed", "APZ001", ";LEADER   _092345z4903.50N/07201.75W>",
         "LEADER   *092345/4903.50N_07201.75W>"},
        {"object, compressed", "APZ001", ";LEADER   *092345z/5L!!<*e7>7P[",
         "LEADER   *092345/4930.00N/07245.00W>088/036"},
        {"item", "APZ001", ")AID #2!4903.50N/07201.75W1", "AID #2   *251200/4903.50N/07201.75W1"},
        {"item, killed", "APZ001", ")AID #2_4903.50N/07201.75W1",
         "AID #2   *251200/4903.50N_07201.75W1"},
    };
    for (const auto& c : cases) {
        std::string out;
        ASSERT_TRUE(todays::translate(c.destination, c.info, "251200", out)) << c.name;
        EXPECT_EQ(out, c.translated) << c.name;
    }
}

// The station reads its own forms itself, so they are left alone; a plain position with a slash
// between its halves is already one of them. The limits sit just past accepted values: 90 degrees
// north and 180 west translate above, 91 and 181 do not. Item names run from 3 to 9 characters,
// and an object's name fills exactly nine. In SS6UVT the minutes would be 65.
TEST(TodaysForms, TheStationsOwnFormsAndMalformedOnesAreNotTranslated) {
    struct Case {
        const char* name;
        const char* destination;
        const char* info;
    } cases[] = {
        {"own plain form", "TEKO", "!4903.50N/07201.75W-Home"},
        {"own time-stamped form", "TEKO", "@092345/4903.50N/07201.75W>"},
        {"own zulu form", "TEKO", "z092345/4903.50N/07201.75W>"},
        {"own grid square", "TEKO", "[FN20xa]"},
        {"a beacon text", "BEACON", "Hello there"},
        {"short", "APZ001", "=4903.50N/07201.75"},
        {"a letter in the degrees", "APZ001", "=49X3.50N/07201.75W-"},
        {"latitude 91", "APZ001", "=9100.00N/07201.75W-"},
        {"longitude 181", "APZ001", "=4903.50N/18101.75W-"},
        {"minutes 60", "APZ001", "=4960.00N/07201.75W-"},
        {"no hemisphere", "APZ001", "=4903.50X/07201.75W-"},
        {"bad table", "APZ001", "=4903.50N|07201.75W-"},
        {"day 99", "APZ001", "/992345z4903.50N/07201.75W>"},
        {"hour 24", "APZ001", "/092445z4903.50N/07201.75W>"},
        {"unknown time form", "APZ001", "/092345x4903.50N/07201.75W>"},
        {"compressed, cut short", "APZ001", "!/5L!!<*e7>7"},
        {"compressed, a blank inside", "APZ001", "!/5L !<*e7>7P["},
        {"object, name too short for its field", "APZ001", ";LEADER*092345z4903.50N/07201.75W>"},
        {"object, blank name", "APZ001", ";         *092345z4903.50N/07201.75W>"},
        {"object, neither live nor killed", "APZ001", ";LEADER   !092345z4903.50N/07201.75W>"},
        {"item, name of 2", "APZ001", ")AB!4903.50N/07201.75W1"},
        {"item, name of 10", "APZ001", ")ABCDEFGHIJ!4903.50N/07201.75W1"},
        {"destination position, destination too short", "SS2UV", "`(#fnPO>/"},
        {"destination position, bad destination character", "SS2U!T", "`(#fnPO>/"},
        {"destination position, info cut short", "SS2UVT", "`(#fnPO>"},
        {"destination position, control byte in the longitude", "SS2UVT", "`\x01#fnPO>/"},
        {"destination position, latitude minutes 60", "SS6UVT", "`(#fnPO>/"},
        {"empty", "APZ001", ""},
        {"data type only", "APZ001", "="},
    };
    for (const auto& c : cases) {
        // A refused field must leave the output as it was, so a caller cannot pick up half a
        // translation.
        std::string out = "untouched";
        EXPECT_FALSE(todays::translate(c.destination, c.info, "251200", out)) << c.name;
        EXPECT_EQ(out, "untouched") << c.name;
    }
}

// A software destination is AP followed by more characters in upper case, with or without an SSID.
// AP alone is too short, and the x in APx1 rules it out.
TEST(TodaysForms, TodaysDestinations) {
    EXPECT_TRUE(todays::todays_destination("APZ001", "=..."));
    EXPECT_TRUE(todays::todays_destination("APZ002", "!..."));
    EXPECT_TRUE(todays::todays_destination("APZ003-3", "!..."));
    EXPECT_TRUE(todays::todays_destination("GPSLJ", "!..."));
    // A destination that carries a latitude has no fixed spelling, so the first character of the
    // information field decides with it: a backquote or an apostrophe is needed. The same SS2UVT
    // ahead of a plain position is refused below.
    EXPECT_TRUE(todays::todays_destination("SS2UVT", "`(#fnPO>/"));
    EXPECT_TRUE(todays::todays_destination("T2TOKY", "'kW~l !>/"));
    EXPECT_FALSE(todays::todays_destination("AP", "!..."));
    EXPECT_FALSE(todays::todays_destination("APx1", "!..."));
    EXPECT_FALSE(todays::todays_destination("SS2UVT", "!4903.50N/07201.75W-"));
    EXPECT_FALSE(todays::todays_destination("WIDE", "hello"));
}

TEST(TodaysFormsHeard, TodaysStationsArePlacedLikeTheStationsOwnReports) {
    struct Case {
        const char* name;
        const char* line;
        const char* record;  // the stored PositList record, trailing blanks removed
    } cases[] = {
        {"plain with messaging to a software destination",
         "W1AW>APZ001,WIDE2-1:=4903.50N/07201.75W-Home",
         "W1AW      251200 !******/4903.50N/07201.75W-Home"},
        {"time-stamped", "W1AW>APZ002,WIDE1-1,WIDE2-1:/092345z4903.50N/07201.75W>088/036Going home",
         "W1AW      251200 z092345/4903.50N/07201.75W>088/036/Going home"},
        {"compressed", "W1AW>APZ001:!/5L!!<*e7>7P[",
         "W1AW      251200 !******/4930.00N/07245.00W>088/036"},
        {"destination position", "W1AW-9>SS2UVT,WIDE1-1:`(#fnPO>/]Mobile",
         "W1AW-9    251200 !******/3325.64N/11207.74W>251/025En Route Mobile"},
    };
    for (const auto& c : cases) {
        TodaysStation s;
        s.hear(c.line);
        EXPECT_EQ(s.p.tables.PositCount, 1) << c.name;
        EXPECT_EQ(s.posit(1), c.record) << c.name;
    }
}

TEST(TodaysFormsHeard, ObjectsAndItemsGetTheirOwnSlotsWithTheirSender) {
    TodaysStation s;
    s.hear("W1AW>APZ001:;LEADER   *092345z4903.50N/07201.75W>088/036");
    s.hear("W1AW>APZ001:)AID #2!4904.50N/07202.75W1");
    const std::string leader = s.posit_of("LEADER");
    // An empty record has no columns to compare, so the test stops here if the object was not
    // stored.
    ASSERT_FALSE(leader.empty());
    // Columns 18 to 51 run from the asterisk through the symbol in 44 to the seven characters of
    // course and speed.
    EXPECT_EQ(text::cols(leader, 18, 51), "*092345/4903.50N/07201.75W>088/036");
    // The added blanks guarantee that column 80 exists, even for a short record. The last three
    // characters of the sender W1AW stand between the brackets.
    EXPECT_EQ(text::cols(s.p.tables.PositList[1] + std::string(80, ' '), 76, 80), "<1AW>");
    const std::string aid = s.posit_of("AID #2");
    ASSERT_FALSE(aid.empty());
    // The item was sent without a stamp, so it shows the station's own time.
    EXPECT_EQ(text::cols(aid, 18, 44), "*251200/4904.50N/07202.75W1");
    EXPECT_NE(s.latest_of("W1AW"), "") << "the sender is heard too";
}

TEST(TodaysFormsHeard, MalformedPositionsAreBeaconTexts) {
    TodaysStation s;
    // With a text already stored, the New: below can only come from the broken position replacing
    // it.
    s.hear("W1AW>APZ001:=has a beacon already");
    EXPECT_EQ(s.hear("W1AW>APZ001:=49X3.50N/07201.75W-broken"), "New:");
    EXPECT_EQ(s.p.tables.PositCount, 0);
    // The field is kept exactly as it arrived, with its leading equals sign, since a failed
    // translation changes nothing.
    EXPECT_EQ(s.latest_of("W1AW"), "W1AW      251200 =49X3.50N/07201.75W-broken");
}

TEST(TodaysFormsHeard, ClassicLeavesTodaysFormsAndDestinationsAsTheyAlwaysWere) {
    TestStation s;  // the station as its tests run it: no translations
    s.set_time("251200");
    // Without translation, APZ001 is an unknown destination, so the packet is held back before its
    // form matters.
    EXPECT_EQ(s.hear("W1AW>APZ001:=4903.50N/07201.75W-Home"), "To?:");
    // BEACON gets through, but a leading equals sign is not one of the station's own forms, so the
    // position is kept as text.
    EXPECT_EQ(s.hear("W1AW>BEACON:=4903.50N/07201.75W-Home"), "New:");
    EXPECT_EQ(s.p.tables.PositCount, 0);
    // Translation admits today's destinations and no others: WIDE is still held back.
    TodaysStation t;
    EXPECT_EQ(t.hear("W1AW>WIDE:hello"), "To?:") << "other destinations still wait for Ctrl-O";
}

}  // namespace

// The shipped capture of today's forms, heard line by line: every station
// that sent a position, and every object and item, is on the POSITS list.
TEST(TodaysFormsHeard, TheCaptureOfTodaysTrafficPutsEveryPositionOnTheList) {
    std::vector<sim::CaptureEntry> entries;
    std::string error;
    // The path starts at a directory set by the build, so the test does not depend on where it is
    // run from. Without the entries the checks below would mean nothing, so a failed load stops
    // here.
    ASSERT_TRUE(sim::load_capture_file(std::string(TEKO_SOURCE_DIR) + "/data/demo/todays.cap",
                                       entries, error))
        << error;
    TodaysStation s;
    for (const auto& e : entries) s.hear(e.text);
    // FIRST AID fills all nine characters of a name, with a blank inside that must survive.
    for (const char* name : {"W3AAA", "W3BBB", "W3CCC", "W3DDD", "K3EEE-9", "EOC", "FIRST AID",
                             "N3HHH", "N3III", "N3JJJ", "K3LLL"}) {
        EXPECT_NE(s.posit_of(name), "") << name;
    }
    EXPECT_EQ(s.posit_of("N3KKK"), "") << "a status report has no position";
    // The status report is stored as beacon text with its leading > kept.
    EXPECT_EQ(s.latest_of("N3KKK"), "N3KKK     251200 >Net tonight at 8");
}

// Today's message form: ":ADDRESSEE:text{ID", IDs of 1 to 5 characters,
// acknowledged in the same form; acks of today's form finish this station's
// lines only when the whole ID names one.
TEST(TodaysMessages, MessagesToThisStationAreAnsweredInTheirOwnForm) {
    struct Case {
        const char* info;
        const char* reply;  // what goes to the TNC
    } cases[] = {
        {":N0TKO    :Hello{1", ":W1AW     :ack1\r"},
        {":N0TKO    :Hello{AB", ":W1AW     :ackAB\r"},
        {":N0TKO    :Hello{123", ":W1AW     :ack123\r"},
        {":N0TKO    :Hello{1234", ":W1AW     :ack1234\r"},
        {":N0TKO    :Hello{ABCDE", ":W1AW     :ackABCDE\r"},
        {":N0TKO    :A reply with its own ack{MM}AA", ":W1AW     :ackMM\r"},
        {":N0TKO    :An ID of six is none{ABCDEF", ""},
        {":N0TKO    :No ID at all", ""},
        {":n0tko    :lower-case addressee{7", ":W1AW     :ack7\r"},
    };
    for (const auto& c : cases) {
        TodaysStation s;
        s.hear(std::string("W1AW>APZ001,WIDE2-1:") + c.info);
        EXPECT_EQ(s.p.packets.StatusTag, "Msg:") << c.info;
        EXPECT_EQ(s.p.messaging.InCount, 1) << c.info;
        EXPECT_EQ(s.h.com1.take_written(), c.reply) << c.info;
    }
    TodaysStation s;
    s.hear("W1AW>APZ001:=has a beacon");
    s.hear("W1AW>APZ001::W3XYZ    :Not for us{42");
    EXPECT_EQ(s.p.messaging.InCount, 0);
    EXPECT_EQ(s.h.com1.take_written(), "") << "other stations' traffic is not answered";
}

TEST(TodaysMessages, TodaysAcksFinishALineOnlyWhenTheWholeIdNamesIt) {
    for (const char* ack : {":N0TKO    :ack3", ":N0TKO    :ack31", ":N0TKO    :rej3"}) {
        TodaysStation s;
        // The outgoing line is set up by hand, addressee padded to nine and its number after the
        // brace, so the test needs no typing.
        s.p.messaging.OutMessages[1] = "W1AW     :Hello{3";
        s.p.messaging.OutCount = 1;
        s.hear(std::string("W1AW>APZ001:") + ack);
        // Finishing a line alters its stored text, so any difference from the original counts.
        const bool finished = s.p.messaging.OutMessages[1] != "W1AW     :Hello{3";
        EXPECT_EQ(finished, std::string(ack) != ":N0TKO    :ack31") << ack;
    }
}

TEST(TodaysMessages, LinesGoOutInTodaysFormWhenTheOperatorChoosesIt) {
    TodaysStation s;
    s.p.messaging.TodaysMessageForm = true;
    // The keys are queued before compose_message runs, since it reads the addressee and the text
    // from them, each closed by a return.
    s.h.type("W1AW\rHello there\r");
    compose_message(s.p);
    // The stored line has no leading colon; that is added when it goes to the TNC. Today's form
    // thus shares the stored layout, and the ack below can find the line by its number 1.
    EXPECT_EQ(s.p.messaging.OutMessages[1], "W1AW     :Hello there{1");
    EXPECT_EQ(s.h.com1.take_written(), ":W1AW     :Hello there{1\r");
    s.hear("W1AW>APZ001::N0TKO    :ack1");
    EXPECT_NE(s.p.messaging.OutMessages[1], "W1AW     :Hello there{1") << "the ack finished it";
}
