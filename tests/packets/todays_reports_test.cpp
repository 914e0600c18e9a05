// Today's reports as the station hears them: message IDs kept out of the
// text, weather in the station's own weather fields, the comment of a
// time-stamped report kept whole, positions in the destination address
// (from an encoder of this test's own), third-party lines opened, and long
// lines read over every kind of port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "packets/intake_fixture.h"
#include "sensors/weather.h"
#include "stations/tables.h"
#include "support/port_kinds.h"

namespace {

// --- messages -------------------------------------------------------------

TEST(TodaysMessageIds, AreNoPartOfTheTextShownOrKept) {
    // An ID is whatever follows the open brace, up to a closing brace or the end of the text. So
    // "{MM}AA" is answered "ackMM" and the AA is dropped, and the blanks after "{42  " don't reach
    // the reply. Up to five characters count, as "{ABCDE" shows. The reply pads the sender's call
    // to nine columns between its colons.
    struct Case {
        const char* info;
        const char* reply;  // what goes to the TNC
    } cases[] = {
        {":N0TKO    :Hello{02}", ":W1AW     :ack02\r"},
        {":N0TKO    :Hello{MM}AA", ":W1AW     :ackMM\r"},
        {":N0TKO    :Hello{42", ":W1AW     :ack42\r"},
        {":N0TKO    :Hello{ABCDE", ":W1AW     :ackABCDE\r"},
        {":N0TKO    :Hello{7", ":W1AW     :ack7\r"},
        {":N0TKO    :Hello{42  ", ":W1AW     :ack42\r"},
    };
    // A fresh station for each case, so the port's output, row 23 and the log entry can only come
    // from that case's line.
    for (const auto& c : cases) {
        TodaysStation s;
        s.hear(std::string("W1AW>APZ001,WIDE2-1:") + c.info);
        EXPECT_EQ(s.h.com1.take_written(), c.reply) << c.info;
        EXPECT_EQ(s.row(23), "Fm W1AW     :Hello") << c.info;
        // The log pads the call to ten columns where the screen row pads it to nine, so the two
        // expected texts differ by one blank.
        EXPECT_EQ(text::rtrim(s.p.tables.AllBeaconList[s.p.tables.LogPosition]), "W1AW      :Hello")
            << c.info;
    }
    // Other stations' traffic on the mail page, kept once whatever its ID.
    TodaysStation s;
    // The two equal lines give one entry on the mail page and the reply a second, so MailLast ends
    // at 2. The addressee is shown by its last four characters: KG4YIV-14 becomes V-14.
    s.hear("W1AW>APZ001::KG4YIV-14:Hello there{42");
    s.hear("W1AW>APZ001::KG4YIV-14:Hello there{42");
    s.hear("W1AW>APZ001::KG4YIV-14:A reply{AB}3");
    EXPECT_EQ(text::rtrim(s.p.messaging.MailList[1]), "W1AW>V-14:Hello there");
    EXPECT_EQ(text::rtrim(s.p.messaging.MailList[2]), "W1AW>V-14:A reply");
    EXPECT_EQ(s.p.messaging.MailLast, 2);
}

TEST(TodaysMessageIds, TheSameTextWithAnotherIdIsAnotherMessage) {
    TodaysStation s;
    s.hear("W1AW>APZ001::N0TKO    :ok{1");
    s.hear("W1AW>APZ001::N0TKO    :ok{1");
    EXPECT_EQ(s.p.messaging.InCount, 1);
    // Slots count from 1, so InDupes[1] belongs to the first message kept. The repeat raises its
    // count and leaves InCount alone.
    EXPECT_EQ(s.p.messaging.InDupes[1], 1) << "heard again with its ID: a duplicate";
    s.hear("W1AW>APZ001::N0TKO    :ok{2");
    EXPECT_EQ(s.p.messaging.InCount, 2);
    // Equal text on both rows shows that the second ID got a line of its own and did not overwrite
    // the first.
    EXPECT_EQ(s.row(22), "Fm W1AW     :ok");
    EXPECT_EQ(s.row(23), "Fm W1AW     :ok");
    // Three acknowledgements for two kept messages: a repeat must be answered again, because a
    // sender repeats a message when it has not heard the first ack.
    EXPECT_EQ(s.h.com1.take_written(), ":W1AW     :ack1\r:W1AW     :ack1\r:W1AW     :ack2\r");
}

TEST(TodaysMessageIds, AMessageWithoutAnIdIsKeptButNotAcknowledged) {
    // Each line must raise InCount yet write nothing to the port. Six characters after the brace
    // are one too many for an ID. The last line lacks the colon before the addressee and is still
    // taken as a message.
    for (const char* line : {"W1AW>APZ001::N0TKO    :No ID at all",
                             "W1AW>APZ001::N0TKO    :An ID of six is none{ABCDEF",
                             "W1AW>BEACON:N0TKO    :The station's own form, no number"}) {
        TodaysStation s;
        s.hear(line);
        EXPECT_EQ(s.p.messaging.InCount, 1) << line;
        EXPECT_EQ(s.h.com1.take_written(), "") << line;
    }
    // Here a message without a number does get an answer: a bare "ack", with neither a leading
    // colon nor an ID.
    TestStation classic;  // --classic: the station's own rule
    classic.hear("W1AW>BEACON:N0TKO    :no number");
    EXPECT_EQ(classic.h.com1.take_written(), "W1AW     :ack\r");
}

// --- weather ----------------------------------------------------------------

TEST(TodaysWeather, ReportsFillTheStationsOwnWeatherFields) {
    // Column 44 holds the symbol, so each weather record starts with "_". Pressure keeps its last
    // three digits (10132 gives P132), and h00 means 100 percent. The record ends at column 80, so
    // the first case's "24h002" is cut to "24h0". In the shown text the literal is split after
    // \xF8, because a following F would be read as another hex digit of the escape. In the
    // compressed case "7P" gives 22 * 4 = 88 degrees and 1.08^47 - 1 = 36.2 knots, which is 42
    // miles an hour.
    struct Case {
        const char* name;
        const char* info;
        const char* weather;  // the record from column 44, trailing blanks removed
        const char* shown;    // the weather line on row 1 from column 17
    } cases[] = {
        {"time-stamped, every field", "@092345z4903.50N/07201.75W_229/012g015t053r001p002P003h65b10132",
         "_229/012/T053/R001/P132/G015/H65/24h0",
         " W1AW     229:12 MPH 053\xF8"
         "F 001 in"},
        {"plain, below freezing, no rain", "!4903.50N/07201.75W_090/005g010t-05h00b09980",
         "_090/005/T-05/P980/G010/H100",
         " W1AW     090:05 MPH -05\xF8"
         "F"},
        {"with messaging, a comment after the fields", "=4903.50N/07201.75W_180/003t072 Backyard",
         "_180/003/T072 Backyard",
         " W1AW     180:03 MPH 072\xF8"
         "F"},
        {"no wind measured", "=4903.50N/07201.75W_.../...t050r002", "_.../.../T050/R002",
         " W1AW     ...:.. MPH 050\xF8"
         "F 002 in"},
        {"no wind gauge", "=4903.50N/07201.75W_t050h45", "_.../.../T050/H45",
         " W1AW     ...:.. MPH 050\xF8"
         "F"},
        {"compressed: the wind in knots becomes miles an hour", "!/5L!!<*e7_7P[g050t077",
         "_088/042/T077/G050",
         " W1AW     088:42 MPH 077\xF8"
         "F"},
    };
    for (const auto& c : cases) {
        TodaysStation s;
        s.hear(std::string("W1AW>APZ001:") + c.info);
        // The key is the call padded with blanks. Position slots start at 1, so a slot of 0 is
        // taken as not found and must stop the case before the record is read.
        const int slot = find_posit(s.p, "W1AW      ");
        ASSERT_GT(slot, 0) << c.name;
        EXPECT_EQ(text::mid(s.posit(slot), 44), c.weather) << c.name;
        show_weather(s.p, slot);
        EXPECT_EQ(text::rtrim(text::mid(s.h.row(1), 17)), c.shown) << c.name;
    }
}

TEST(TodaysWeather, WeatherWithoutAPositionStandsWhereTheStationLastReported) {
    TodaysStation s;
    // Nothing has been heard from W1AW yet, so there is no place to put this weather and
    // PositCount stays 0. The fields are reordered into the station's form, 09900 becomes P900,
    // and the letters after the last field stay as a comment. 251200 is the station's clock, not
    // the report's own time.
    s.hear("W1AW>APZ001:_10251156c220s004g005t077r000p000P000h50b09900wRSW");
    EXPECT_EQ(s.p.tables.PositCount, 0);
    EXPECT_EQ(s.latest_of("W1AW"),
              "W1AW      251200 _220/004/T077/R000/P900/G005/H50/24h000/Mid000 wRSW")
        << "before a position: a beacon text in the station's weather form";

    // The weather symbol with no fields after it supplies just the place. The next report then
    // joins that position with its own wind, temperature and gust.
    s.hear("W1AW>APZ001:!4903.50N/07201.75W_");
    s.hear("W1AW>APZ001:_10251158c230s006g009t078");
    // The month is dropped from 10251158, which leaves day, hour and minute as z251158. The rain,
    // pressure and humidity of the earlier beacon text don't carry over.
    EXPECT_EQ(s.posit_of("W1AW"), "W1AW      251200 z251158/4903.50N/07201.75W_230/006/T078/G009");
    // Still one entry: the weather updated W1AW's record in place.
    EXPECT_EQ(s.p.tables.PositCount, 1);

    TestStation classic;
    classic.set_time("251200");
    // With BeaconsOnly on, a destination can be refused with "To?:", as the third-party test shows
    // for WIDE. It is off here so that a line sent to APZ001 reaches the beacon list, where its
    // weather stays untranslated.
    classic.p.settings.BeaconsOnly = kFalse;
    classic.hear("W1AW>APZ001:_10251156c220s004g005t077");
    EXPECT_EQ(classic.latest_of("W1AW"), "W1AW      251200 _10251156c220s004g005t077");
}

// --- time-stamped reports ---------------------------------------------------

TEST(TodaysTimeStamps, TheCommentAfterCourseAndSpeedKeepsItsFirstCharacter) {
    // No separator stands between the speed and the comment in these forms, so a reader that skips
    // one character would turn "Jim" into "im". In the second case the slash belongs to
    // "/A=001234" and must appear once. The time 063229h carries no day, so the station's own day
    // is put before it and the seconds are dropped: z250632. A time without a z keeps its "@".
    struct Case {
        const char* info;
        const char* beacon;  // the station's first packet: its comment is the beacon text
    } cases[] = {
        {"@063229h3855.33N/07726.76W>090/012Jim on the road", "z250632/Jim on the road"},
        {"/252345z3855.33N/07726.76W>090/012/A=001234 climbing", "z252345/A=001234 climbing"},
        {"@252345/3855.33N/07726.76W>090/012Local time", "@252345/Local time"},
        {"@252345z/5L!!<*e7>7P[compressed", "z252345/compressed"},
    };
    for (const auto& c : cases) {
        TodaysStation s;
        s.hear(std::string("W1AW>APZ001:") + c.info);
        // Column 18 follows the nine-column call, a blank, the six-digit time and another blank.
        EXPECT_EQ(text::mid(s.latest_of("W1AW"), 18), c.beacon) << c.info;
    }
    TodaysStation s;
    s.hear("W1AW>APZ001:;LEADER   *092345z4903.50N/07201.75W>088/036Lead car");
    // An object is filed under its own name, not under W1AW who sent it. Its "*" takes the place
    // of the type character, and a slash is put between the speed and the comment. The 43 columns
    // asked for run just to the end of "Lead car".
    EXPECT_EQ(text::mid(s.posit_of("LEADER"), 18, 43), "*092345/4903.50N/07201.75W>088/036/Lead car");
}

// --- positions in the destination address ------------------------------------

// A report with its position in the destination address, encoded as the
// published description of the form lays it out.
struct DestinationReport {
    // The cases fill these fields by position, so a new field has to go after the last one or the
    // values in the table shift. Latitude and longitude are whole degrees, whole minutes and
    // hundredths of a minute.
    int lat_deg, lat_min, lat_hundredths;
    bool north;
    int lon_deg, lon_min, lon_hundredths;
    bool west;
    int ambiguity;        // digits of the latitude left out, 0 to 4, from the right
    int message;          // the three message bits, A first (7 = Off Duty, 0 = Emergency)
    bool custom = false;  // the message bits are the custom ones
    // Both at 0 stand for a station with no motion to show, and the expected text then starts with
    // the message. A course of 5 with speed 0 is still shown, as 005/000.
    int knots = 0, course = 0;
    char symbol = '>', table = '/';
    std::optional<int> metres;  // an altitude
    // The lead goes before the altitude and the tail after the comment, which is where the marks
    // of the sender's radio stand. Neither may appear in the record.
    std::string lead, comment, tail;
    char type = '`';
};

// Each of the six characters carries one latitude digit and one bit. For 33 25.64 N, 112 degrees
// west and message 6 the digits are 332564. The bits 1, 1, 0 for the message, then north, offset
// and west, turn them into "SS2UVT".
std::string destination_address(const DestinationReport& r) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d%02d%02d", r.lat_deg % 100, r.lat_min % 100,
                  r.lat_hundredths % 100);
    // The offset bit says that 100 is to be added to the degrees in the information field. It must
    // agree with the ranges in destination_info, or the longitude decodes to another place.
    const bool offset = r.lon_deg < 10 || r.lon_deg >= 100;
    std::string out;
    for (int i = 0; i < 6; ++i) {
        const char d = digits[i];
        // Digits are blanked from the right, so an ambiguity of 2 leaves out the last two. Blanks
        // have letters of their own: K, L or Z, depending on the kind of bit they carry.
        const bool blank = i >= 6 - r.ambiguity;
        bool bit = false;
        if (i < 3) {
            // Shifting 4 right by the index takes bit A, then B, then C. Message 6 is binary 110,
            // so the first two characters carry a set bit.
            bit = (r.message & (4 >> i)) != 0;
            // Custom bits use the letters from A, standard ones those from P. A clear bit looks
            // the same in both, so the custom branch is needed for set bits only.
            if (bit && r.custom) {
                out += blank ? 'K' : static_cast<char>('A' + (d - '0'));
                continue;
            }
        } else {
            // The fourth character carries north, the fifth the longitude offset and the sixth
            // west.
            bit = i == 3 ? r.north : i == 4 ? offset : r.west;
        }
        if (bit)
            out += blank ? 'Z' : static_cast<char>('P' + (d - '0'));
        else
            out += blank ? 'L' : d;
    }
    return out;
}

// Three base-91 digits, most significant first, each raised by 33 to be printable. An altitude of
// 61 metres arrives as 10061 = 1 * 8281 + 19 * 91 + 51, which gives the characters 34, 52 and 84.
// The value must lie from 0 to 753570 to fit.
std::string base91_3(long v) {
    std::string s(3, '!');
    for (int i = 2; i >= 0; --i) {
        s[static_cast<std::size_t>(i)] = static_cast<char>(33 + v % 91);
        v /= 91;
    }
    return s;
}

std::string destination_info(const DestinationReport& r) {
    // Folds 0 to 179 degrees into two-digit values. With the offset bit set, 5 is sent as 95, 104
    // as 84 and 112 as 12, while 45 is sent as it stands without the bit.
    int d = r.lon_deg;
    if (r.lon_deg < 10)
        d = r.lon_deg + 90;
    else if (r.lon_deg >= 110)
        d = r.lon_deg - 100;
    else if (r.lon_deg >= 100)
        d = r.lon_deg - 20;
    // Minutes below 10 are sent 60 higher, so 7 goes out as 67. Real minutes end at 59, which
    // keeps the two ranges apart.
    const int m = r.lon_min < 10 ? r.lon_min + 60 : r.lon_min;
    std::string info(1, r.type);
    // Speed and course share the middle value: its tens are the last digit of the speed and its
    // units the hundreds of the course. For 25 knots and 251 degrees the three values are 2, 52
    // and 51. Adding 28 then makes each one a character.
    for (int v : {d, m, r.lon_hundredths, r.knots / 10, (r.knots % 10) * 10 + r.course / 100,
                  r.course % 100})
        info += static_cast<char>(v + 28);
    // The symbol comes before its table here, the other way round from a compressed position,
    // which starts with the table.
    info += r.symbol;
    info += r.table;
    info += r.lead;
    // Adding 10000 keeps altitudes below sea level positive: -50 metres is sent as 9950. The
    // closing brace is what marks the three characters before it as an altitude.
    if (r.metres) info += base91_3(*r.metres + 10000) + "}";
    return info + r.comment + r.tail;
}

TEST(TodaysDestinationPositions, ATableOfReportsFromAnEncoderOfOurOwn) {
    // Altitudes go in as metres and come out as six columns of feet, so 61 gives 000200 and -50
    // gives -00164. The address blanks digits of the latitude only, yet the longitude must lose
    // the same places although its digits were sent in full. The message follows the speed with no
    // blank between them. Without a lead mark an "=" inside the comment is kept.
    struct Case {
        DestinationReport report;
        const char* position;  // the PositionText
        const char* motion;    // course and speed, then the message
        const char* said;      // the altitude and the comment
    } cases[] = {
        // altitudes
        {{33, 25, 64, true, 112, 7, 74, true, 0, 6, false, 25, 251, '>', '/', 61, "", "", ""},
         "3325.64N/11207.74W>", "251/025En Route", "A=000200"},
        {{33, 25, 64, true, 112, 7, 74, true, 0, 6, false, 25, 251, '>', '/', -50, "", "", ""},
         "3325.64N/11207.74W>", "251/025En Route", "A=-00164"},
        {{33, 25, 64, true, 112, 7, 74, true, 0, 6, false, 25, 251, '>', '/', -50, "", "Low", ""},
         "3325.64N/11207.74W>", "251/025En Route", "A=-00164 Low"},
        {{33, 25, 64, true, 112, 7, 74, true, 0, 6, false, 25, 251, '>', '/', 0, "", "", ""},
         "3325.64N/11207.74W>", "251/025En Route", "A=000000"},
        {{33, 25, 64, true, 112, 7, 74, true, 0, 6, false, 25, 251, '>', '/', 3048, "", "On top", ""},
         "3325.64N/11207.74W>", "251/025En Route", "A=010000 On top"},
        // every ambiguity
        {{88, 46, 63, false, 144, 17, 93, true, 0, 7, false, 0, 0, 'k', '/', {}, "", "", ""},
         "8846.63S/14417.93Wk", "Off Duty", ""},
        {{88, 46, 63, false, 144, 17, 93, true, 1, 7, false, 0, 0, 'k', '/', {}, "", "", ""},
         "8846.6 S/14417.9 Wk", "Off Duty", ""},
        {{88, 46, 63, false, 144, 17, 93, true, 2, 7, false, 0, 0, 'k', '/', {}, "", "", ""},
         "8846.  S/14417.  Wk", "Off Duty", ""},
        {{88, 46, 63, false, 144, 17, 93, true, 3, 7, false, 0, 0, 'k', '/', {}, "", "", ""},
         "884 .  S/1441 .  Wk", "Off Duty", ""},
        {{88, 46, 63, false, 144, 17, 93, true, 4, 7, false, 0, 0, 'k', '/', {}, "", "", ""},
         "88  .  S/144  .  Wk", "Off Duty", ""},
        {{12, 34, 56, true, 5, 3, 7, false, 2, 1, false, 0, 0, '-', '/', {}, "", "Home", ""},
         "1234.  N/00503.  E-", "Priority", "Home"},
        // every mark of the sender's radio
        {{33, 25, 64, true, 112, 7, 74, true, 0, 6, false, 25, 251, '>', '/', {}, ">", "Mobile", ""},
         "3325.64N/11207.74W>", "251/025En Route", "Mobile"},
        {{33, 25, 64, true, 112, 7, 74, true, 0, 6, false, 25, 251, '>', '/', {}, ">", "Mobile", "="},
         "3325.64N/11207.74W>", "251/025En Route", "Mobile"},
        {{33, 25, 64, true, 112, 7, 74, true, 0, 6, false, 25, 251, '>', '/', 61, ">", "Hill", "^"},
         "3325.64N/11207.74W>", "251/025En Route", "A=000200 Hill"},
        {{33, 25, 64, true, 112, 7, 74, true, 0, 6, false, 25, 251, '>', '/', {}, "]", "Net at 8", ""},
         "3325.64N/11207.74W>", "251/025En Route", "Net at 8"},
        {{33, 25, 64, true, 112, 7, 74, true, 0, 6, false, 25, 251, '>', '/', {}, "]", "Base", "="},
         "3325.64N/11207.74W>", "251/025En Route", "Base"},
        {{33, 25, 64, true, 112, 7, 74, true, 0, 6, false, 25, 251, '>', '/', {}, "`", "Yaesu", "_\""},
         "3325.64N/11207.74W>", "251/025En Route", "Yaesu"},
        {{33, 25, 64, true, 112, 7, 74, true, 0, 6, false, 25, 251, '>', '/', {}, "'", "Tracker", "|3"},
         "3325.64N/11207.74W>", "251/025En Route", "Tracker"},
        {{33, 25, 64, true, 112, 7, 74, true, 0, 6, false, 25, 251, '>', '/', 61, "`", "", "_("},
         "3325.64N/11207.74W>", "251/025En Route", "A=000200"},
        {{33, 25, 64, true, 112, 7, 74, true, 0, 6, false, 25, 251, '>', '/', {}, "", "Tail = kept", ""},
         "3325.64N/11207.74W>", "251/025En Route", "Tail = kept"},
        // longitudes of every range, the hemispheres, messages, speeds
        {{12, 34, 56, false, 5, 1, 12, false, 0, 7, false, 0, 5, 'k', '/', {}, "", "", ""},
         "1234.56S/00501.12Ek", "005/000Off Duty", ""},
        {{45, 0, 0, true, 104, 59, 99, false, 0, 5, false, 123, 359, '>', '\\', {}, "", "", ""},
         "4500.00N/10459.99E>", "359/123In Service", ""},
        {{0, 5, 0, true, 45, 30, 0, true, 0, 7, true, 5, 90, '>', '/', {}, "", "", ""},
         "0005.00N/04530.00W>", "090/005Custom-0", ""},
        {{89, 59, 99, true, 179, 59, 98, true, 0, 0, false, 0, 5, '>', '/', {}, "", "", "", '\''},
         "8959.99N/17959.98W>", "005/000Emergency", ""},
    };
    for (const auto& c : cases) {
        // The address and the information field are two halves of one report: the offset bit in
        // the first decides how the degrees in the second are read. Both must therefore be made
        // from the same case.
        const std::string destination = destination_address(c.report);
        const std::string info = destination_info(c.report);
        TodaysStation s;
        s.hear("W1AW-9>" + destination + ",WIDE1-1:" + info);
        const std::string record = s.posit_of("W1AW-9");
        ASSERT_FALSE(record.empty()) << destination << " " << info;
        // Columns 26 to 44 run from the latitude to the symbol. The separator between latitude and
        // longitude stays a slash even in the case whose symbol table is a backslash.
        EXPECT_EQ(text::cols(record, 26, 44), c.position) << destination << " " << info;
        const std::string after = text::mid(record, 45);
        // The blank before the altitude or comment is expected only when there is one.
        const std::string expected =
            std::string(c.motion) + (*c.said == '\0' ? "" : " " + std::string(c.said));
        EXPECT_EQ(after, expected) << destination << " " << info;
    }
}

TEST(TodaysDestinationPositions, AnAltitudeAloneAsHeardOnTheAir) {
    TodaysStation s;
    s.hear("W1AW-9>S32U6T:'kUCow#'/#+:}");
    // The speed's first character here is 83, and 830 + 9 - 800 gives 39 knots, a form our own
    // encoder doesn't produce. The altitude characters give 2 * 8281 + 10 * 91 + 25 = 17497, which
    // is 7497 metres or 24596 feet. The address "S32U6T" has just the first message bit set, which
    // reads as Returning.
    EXPECT_EQ(text::mid(s.posit_of("W1AW-9"), 26), "3325.64N/07957.39W'107/039Returning A=024596");
}

// --- third-party lines -------------------------------------------------------

TEST(TodaysThirdParty, ALinePassedOnIsReadAsThePacketInsideIt) {
    TodaysStation s;
    s.hear("W2GATE>APZ001,TCPIP*:}W1AW>APZ001,TCPIP,W2GATE*:!4903.50N/07201.75W-Home");
    EXPECT_EQ(s.posit_of("W1AW"), "W1AW      251200 !******/4903.50N/07201.75W-Home");
    EXPECT_EQ(s.latest_of("W2GATE"), "") << "the gateway only passed it on";
    // The header kept is the inner one; the gateway's own is dropped with the brace.
    EXPECT_EQ(text::rtrim(s.p.tables.LatestHeaders[1]), "W1AW>APZ001,TCPIP,W2GATE*:");

    // Inside, the packet is checked as any line heard.
    EXPECT_EQ(s.hear("W2GATE>APZ001:}N0TKO>APZ001:!4903.50N/07201.75W-Me?"), "My:");
    EXPECT_EQ(s.hear("W2GATE>APZ001:}no header at all"), "No>:");
    // This stays on to the end of the block, so the later lines also show that packets to APZ001
    // are still taken with it on.
    s.p.settings.BeaconsOnly = kTrue;
    EXPECT_EQ(s.hear("W2GATE>APZ001:}W3ABC>WIDE:hello"), "To?:");
    // A message to this station inside is answered to its sender.
    s.hear("W2GATE>APZ001,TCPIP*:}W3XYZ>APZ001,TCPIP,W2GATE*::N0TKO    :Hi{5");
    EXPECT_EQ(s.h.com1.take_written(), ":W3XYZ    :ack5\r");
    // The message is credited to W3XYZ, who wrote it, just as the ack above goes to that call and
    // not to W2GATE.
    EXPECT_EQ(s.row(23), "Fm W3XYZ    :Hi");
    // Passed on through two gateways.
    s.hear("W2GATE>APZ001:}W4GATE>APZ001:}W5AAA>APZ001:!4903.50N/07201.75W-Far");
    // Opening one layer isn't enough here: the position must end up under the innermost sender,
    // W5AAA.
    EXPECT_EQ(text::mid(s.posit_of("W5AAA"), 18), "!******/4903.50N/07201.75W-Far");

    TestStation classic;
    classic.set_time("251200");
    classic.p.settings.BeaconsOnly = kFalse;
    classic.hear("W2GATE>APZ001:}W1AW>APZ001:!4903.50N/07201.75W-Home");
    // The inner call gets no record, and its position is filed under the gateway instead.
    EXPECT_EQ(classic.posit_of("W1AW"), "");
    EXPECT_EQ(text::mid(classic.posit_of("W2GATE"), 18), "!******/4903.50N/07201.75W-Home")
        << "a position after other text is the sender's own, as it always was";
}

// --- over every kind of port -------------------------------------------------

// The station started on each kind of TNC port, with the translations on,
// hearing `line` two seconds after its port opened; the record it then
// holds for `call` in PositList ("" when none).
std::string posit_heard_on(PortKind kind, const std::string& line, const std::string& call) {
    PortKindStation s(kind, {{2.0f, line}});
    s.h().start_up();
    // Set after start-up but before time runs, so the translations are already on when the line
    // arrives at two seconds. The four-second run leaves two more for it to be read.
    s.p().packets.TranslateTodaysForms = true;
    s.h().run_for(4.0f);
    // Nine columns are compared, so a search for W1AW can't stop at the record of W1AW-12.
    const std::string key = text::pad(call, 9);
    for (int slot = 1; slot <= s.p().tables.PositCount; ++slot) {
        const std::string& record = s.p().tables.PositList[static_cast<std::size_t>(slot)];
        if (record.compare(0, 9, key) == 0) return record;
    }
    return "";
}

// The tests below run once for each port kind listed at the instantiation, so a new kind needs
// only an entry there.
class TodaysOnEveryPort : public ::testing::TestWithParam<PortKind> {};

// A report with 256 characters of information after a long path.
const std::string kLongInfo = "!4903.50N/07201.75W-" + std::string(236, 'x');
// The header adds 31 characters to the 256 of information, which makes 287. The classic test at
// the end relies on this same line being over its limit.
const std::string kLongLine = "W1AW-12>APZ001,WIDE1-1,WIDE2-2:" + kLongInfo;

TEST_P(TodaysOnEveryPort, LongLinesAreReadAndCutAtTheRecordsWidth) {
    const std::string record = posit_heard_on(GetParam(), kLongLine, "W1AW-12");
    EXPECT_EQ(text::cols(record, 19, 44), "******/4903.50N/07201.75W-")
        << port_kind_name(GetParam());
    // The symbol stands in column 44 of an 80-column record, so 36 of the 236 letters fit and the
    // other 200 are lost.
    EXPECT_EQ(text::mid(record, 45), std::string(36, 'x')) << "cut at the record's width";
}

TEST_P(TodaysOnEveryPort, AThirdPartyLineIsReadAsThePacketInside) {
    const std::string record = posit_heard_on(
        GetParam(), "W2GATE>APZ001,WIDE1-1*:}W1AW>APZ001,TCPIP,W2GATE*:!4903.50N/07201.75W-Home",
        "W1AW");
    // PositList is read directly here, so the blanks that fill up the record have to be trimmed
    // before comparing.
    EXPECT_EQ(text::rtrim(text::mid(record, 18)), "!******/4903.50N/07201.75W-Home")
        << port_kind_name(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Ports, TodaysOnEveryPort,
                         ::testing::Values(PortKind::Text, PortKind::Kiss, PortKind::Relay),
                         [](const ::testing::TestParamInfo<PortKind>& kind) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so blanks in the port's name are taken out.
                             std::string name = port_kind_name(kind.param);
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

TEST(TodaysLongLines, ClassicKeepsItsLimit) {
    TestStation classic;
    classic.p.settings.BeaconsOnly = kFalse;
    // Refused whole rather than cut: the answer is "Long" and no position is stored.
    EXPECT_EQ(classic.hear(kLongLine), "Long");
    EXPECT_EQ(classic.p.tables.PositCount, 0);
}

}  // namespace
