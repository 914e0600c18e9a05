// NMEA sentences from trackers' packets, the TNC port and the sensor port.
#include "sensors/nmea.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <sstream>

#include "sensor_fixture.h"
#include "sensors/sensor_port.h"
#include "station/loop.h"

namespace {

// The body has neither the leading $ nor a checksum. The cases edit it first and let sentence()
// add both, so the checksum fits the edited text.
const std::string kGga = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";

// Replaces the first match only. The text in from must occur in body, since std::string::replace
// throws out_of_range when given the npos of a failed find.
std::string with(std::string body, const std::string& from, const std::string& to) {
    body.replace(body.find(from), from.size(), to);
    return body;
}

// Hearing a position may leave it pending, so each case commits before it looks at the record.
// Positions are cut, not rounded: 4807.038 becomes 4807.03. GGA and RMC stamp the record with the
// sentence's own time, 1235, while GLL keeps the station's 1200. Without a chosen symbol the
// call's suffix picks the one in column 44, such as ' for -7 and > for -9.
TEST(NmeaPackets, EachSentenceBecomesItsRecordOrNothing) {
    struct Case {
        const char* name;
        std::string line;
        const char* tag;
        // Columns 45-51 hold course and speed, as in 054/005. Sentences without these figures put
        // their type and NUL there, and an RMC that breaks off before the course gets BAD/DAT.
        const char* record;  // the tracker's PositList record after the commit; "" none
    } cases[] = {
        {"GGA with a fix", "N3ABC-7>TEKO:" + sentence(kGga),
         "GGA:", "N3ABC-7   221200 z221235/4807.03N/01131.00E'GGA/NUL'545.4 Altitude/GGA FIX"},
        {"GGA differential", "N3ABC-7>TEKO:" + sentence(with(kGga, ",1,08,", ",2,08,")),
         "GGA:", "N3ABC-7   221200 z221235/4807.03N/01131.00E'GGA/NUL'545.4 Altitude/Last gps fix"},
        {"GGA without a checksum", "N3ABC-7>TEKO:$" + kGga,
         "GGA:", "N3ABC-7   221200 z221235/4807.03N/01131.00E'GGA/NUL'545.4 Altitude/GGA FIX"},
        {"GGA from another call keeps no altitude", "N3ABC-8>TEKO:" + sentence(kGga),
         "GGA:", "N3ABC-8   221200 z221235/4807.03N/01131.00E~GGA/NUL/GGA FIX"},
        {"GGA of time and position only", "N3ABC-7>TEKO:$GPGGA,123519,4807.038,N,01131.000,E",
         "GGA:", "N3ABC-7   221200 z221235/4807.03N/01131.00E'GGA/NUL/PACCOMM GGA report"},
        {"GGA with empty satellites and HDOP",
         "N3ABC-7>TEKO:" + sentence("GPGGA,123519,4807.038,N,01131.000,E,1,,,545.4,M,,M,,"),
         "GGA:", "N3ABC-7   221200 z221235/4807.03N/01131.00E'GGA/NUL'545.4 Altitude/GGA FIX"},
        {"GGA body without its prefix", "N3ABC-7>TEKO:" + with(kGga, "GPGGA,", ""),
         "GGA:", "N3ABC-7   221200 z221235/4807.03N/01131.00E'GGA/NUL'545.4 Altitude/GGA FIX"},
        {"GLL", "N3ABC-9>TEKO:" + sentence("GPGLL,4807.038,N,01131.000,E,123519,A"),
         "GLL:", "N3ABC-9   221200 z221200/4807.03N/01131.00E>GLL/NUL/Last NMEA fix"},
        {"GLL with status A and mode A",
         "N3ABC-9>TEKO:" + sentence("GPGLL,3728.0549,N,12213.8639,W,014413.076,A,A"), "GLL:",
         "N3ABC-9   221200 z221200/3728.05N/12213.86W>GLL/NUL/Last NMEA fix"},
        {"GGA estimated", "N3ABC-7>TEKO:" + sentence(with(kGga, ",1,08,", ",6,08,")),
         "GGA:", "N3ABC-7   221200 z221235/4807.03N/01131.00E'GGA/NUL'545.4 Altitude/Last gps fix"},
        {"Loran GLL", "N3ABC>TEKO:$LCGLL,4807.038,N,01131.000,W",
         "GLL:", "N3ABC     221200 z221200/4807.03N/01131.00WoGLL/NUL/Last LORAN fix"},
        {"RMC",
         "N3ABC>TEKO:" +
             sentence("GPRMC,123519,A,4807.038,N,01131.000,E,005.5,054.7,230394,003.1,W"),
         "RMC:", "N3ABC     221200 z221235/4807.03N/01131.00Eo054/005/RMC Fix"},
        {"RMC of another talker with short numbers",
         "N3ABC>TEKO:" + sentence("GNRMC,123519.00,A,4807.038,S,01131.000,W,0.32,7.5,230394,,,A"),
         "RMC:", "N3ABC     221200 z221235/4807.03S/01131.00Wo007/000/RMC Fix"},
        {"RMC without course", "N3ABC>TEKO:$GPRMC,123519,A,4807.038,N,01131.000,E,005.5",
         "RMC:", "N3ABC     221200 z221235/4807.03N/01131.00EoBAD/DAT/RMC Fix"},
        // Sentences that say there is no fix, or do not parse, store nothing.
        {"GGA fix quality 0", "N3ABC-7>TEKO:" + sentence(with(kGga, ",1,08,", ",0,08,")),
         "GGA:", ""},
        {"GGA with empty position", "N3ABC-7>TEKO:" + sentence("GPGGA,123519,,,,,0,00,,,M,,M,,"),
         "GGA:", ""},
        {"RMC status V",
         "N3ABC>TEKO:" + sentence("GPRMC,123519,V,4807.038,N,01131.000,E,005.5,054.7,230394,,"),
         "RMC:", ""},
        {"GLL status V", "N3ABC>TEKO:" + sentence("GPGLL,4807.038,N,01131.000,E,123519,V"),
         "GLL:", ""},
        {"GLL status N and mode V",
         "N3ABC>TEKO:$GPGLL,3728.0549,N,12213.8639,W,014413.076,N,V*50", "GLL:", ""},
        {"GLL mode N", "N3ABC>TEKO:" + sentence("GPGLL,4807.038,N,01131.000,E,123519,A,N"),
         "GLL:", ""},
        {"GGA in simulation mode", "N3ABC-7>TEKO:" + sentence(with(kGga, ",1,08,", ",8,08,")),
         "GGA:", ""},
        {"checksum wrong", "N3ABC>TEKO:" + with(sentence(kGga), "*", "0*"), "GGA:", ""},
        {"zeros for a position",
         "N3ABC>TEKO:" + sentence("GPGGA,123519,0000.000,N,00000.000,E,1,08,0.9,1.0,M,,M,,"),
         "GGA:", ""},
        {"letters in the latitude",
         "N3ABC>TEKO:" + sentence("GPGGA,123519,48O7.038,N,01131.000,E,1,08,0.9,1.0,M,,M,,"),
         "GGA:", ""},
        {"other sentence", "N3ABC>TEKO:" + sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
         "GSA:", ""},
    };
    for (const auto& c : cases) {
        SensorStation s;
        // The tag names the sentence type even when the sentence is then refused, so a row with an
        // empty record still expects one.
        EXPECT_EQ(s.hear(c.line), c.tag) << c.name;
        // Stores what is pending at once, in place of the loop, which would do so after about a
        // second.
        commit_pending_fix(s.p);
        const std::string call = text::left(c.line, static_cast<int>(c.line.find('>')));
        EXPECT_EQ(s.posit_of(call), std::string(c.record) == "" ? "" : c.record) << c.name;
        // Checked for refused sentences too: they must not leave a pending time behind for a later
        // commit to act on.
        EXPECT_EQ(s.p.core.PendingFixTime, 0) << c.name;
    }
}

TEST(NmeaPackets, AChosenSymbolInBracesWins) {
    SensorStation s;
    // The beacon has to come before the fix. Without it the suffix -8 would give the symbol ~, as
    // in the table above.
    s.hear("N3ABC-8>BEACON:{j}Jeep on the road");
    s.hear("N3ABC-8>TEKO:" + sentence(kGga));
    commit_pending_fix(s.p);
    EXPECT_EQ(text::at(s.posit_of("N3ABC-8"), 44), 'j');
}

TEST(NmeaPackets, AHeadingSentenceIsNoObject) {
    SensorStation s;
    s.hear("N3ABC-9>TEKO:" + sentence(kGga));
    // The heading sentence arrives while the GGA fix is still pending, so the commit below also
    // shows that it does not drop or change that fix.
    EXPECT_EQ(s.hear("N3ABC-9>TEKO:$GPHDT,,T*1B"), "HDT:");
    commit_pending_fix(s.p);
    EXPECT_NE(s.latest_of("N3ABC-9"), "");
    // One entry means that the GGA and the heading were both counted under the same station.
    EXPECT_EQ(s.p.tables.LatestCount, 1) << "no object slot was made";
    EXPECT_EQ(text::mid(s.posit_of("N3ABC-9"), 25, 19), "/4807.03N/01131.00E");
}

// The VTG fills in the course and speed that the pending GGA lacks: 054.7 and the 005.5 in knots
// are cut to 054/005. After more than three seconds, or with empty figures and mode N, the GGA/NUL
// filler stays.
TEST(NmeaPackets, AVtgWithinThreeSecondsGivesCourseAndSpeed) {
    const std::string vtg = "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K";
    struct Case {
        const char* name;
        std::string vtg;
        float wait;
        const char* course_speed;
    } cases[] = {
        {"soon", vtg, 0.5f, "054/005"},
        {"too late", vtg, 3.5f, "GGA/NUL"},
        {"with mode A", vtg + ",A", 0.5f, "054/005"},
        {"a receiver with no course says mode N", "GPVTG,,T,,M,,N,,K,N", 0.5f, "GGA/NUL"},
    };
    for (const auto& c : cases) {
        SensorStation s;
        s.hear("N3ABC-7>TEKO:" + sentence(kGga));
        // Moves the clock by itself. With run_for the loop would store the fix after a second, and
        // the late VTG at 3.5 seconds would find nothing pending.
        s.h.advance(c.wait);
        s.hear("N3ABC-7>TEKO:" + sentence(c.vtg));
        commit_pending_fix(s.p);
        EXPECT_EQ(text::cols(s.posit_of("N3ABC-7"), 45, 51), c.course_speed) << c.name;
    }
}

TEST(NmeaPackets, APendingFixIsStoredByTheLoopAfterASecond) {
    SensorStation s;
    s.hear("N3ABC-7>TEKO:" + sentence(kGga));
    EXPECT_EQ(text::cols(s.posit_of("N3ABC-7"), 25, 43), "/0000.00N/00000.00W") << "pending";
    // Another station's report in between does not drop it.
    s.hear("N3XYZ>TEKO:!4903.50N/07201.75W>Mobile");
    // Half a second more than the pending time, which leaves the loop room to run its commit.
    s.h.run_for(1.5f);
    EXPECT_EQ(text::cols(s.posit_of("N3ABC-7"), 25, 51), "/4807.03N/01131.00E'GGA/NUL");
}

// The pause after a GGA fix gives the next sentence time to come; with the
// next line already there it does not pause at all.
TEST(NmeaPackets, TheFixPauseEndsOnceTheNextLineIsThere) {
    struct Case {
        const char* name;
        bool next_waiting;
        // Expected pause in seconds on the harness clock.
        float pause;
    } cases[] = {{"nothing more", false, 0.2f}, {"the next line waiting", true, 0}};
    for (const auto& c : cases) {
        SensorStation s;
        s.h.hear("N3ABC-7>TEKO:" + sentence(kGga));
        if (c.next_waiting) s.h.hear("N3XYZ>TEKO:!4903.50N/07201.75W>Mobile");
        const float start = s.h.now();
        // A single call is made, so the elapsed time holds at most this one pause, and whatever
        // was heard was handled within it.
        packet_intake(s.p);
        EXPECT_NEAR(s.h.now() - start, c.pause, 0.03f) << c.name;
        // With the second line waiting, the same call goes on to handle it, so N3XYZ is already
        // known when it returns.
        EXPECT_EQ(s.latest_of("N3XYZ").empty(), !c.next_waiting) << c.name;
    }
}

// The day comes from the local stamp and the time from the sentence. With an offset of -5, 21:10
// on the 21st is 02:10 UTC on the 22nd, so the stamp is z220210; from the 31st the day goes on to
// 01. An empty time falls back to the local stamp as it is.
TEST(NmeaTimeStamp, TheUtcDayRollsAheadOfTheLocalDay) {
    struct Case {
        const char* name;
        float offset;
        const char* heard;
        const char* utc;
        const char* stamp;
    } cases[] = {
        {"no offset", 0, "212110", "021000", "z210210"},
        {"evening west of Greenwich", -5, "212110", "021000", "z220210"},
        {"the 31st", -5, "312110", "021000", "z010210"},
        {"same day", -5, "210810", "131000", "z211310"},
        {"no time", 0, "212110", "", "z212110"},
    };
    for (const auto& c : cases) {
        SensorStation s;
        s.p.settings.UtcOffset = c.offset;
        // The local stamp is day, hour and minute: 212110 is the 21st at 21:10.
        s.set_time(c.heard);
        EXPECT_EQ(nmea::time_stamp(s.p, c.utc), c.stamp) << c.name;
    }
}

// The line has no packet header, so the fix belongs to the own station and not to a heard one. It
// is tagged SPM: where a tracker's packet would give RMC:.
TEST(NmeaTncPort, ReceiverSentencesOnTheTncPortMoveTheOwnStation) {
    SensorStation s;
    s.p.settings.NmeaOnTncPort = kTrue;
    s.p.settings.OwnPositionUnset = kTrue;
    EXPECT_EQ(s.hear(sentence("GPRMC,123519,A,4807.038,N,01131.000,E,005.5,054.7,230394,,")),
              "SPM:");
    // No commit is called first. An RMC brings its own course and speed, so there is nothing to
    // wait for and the record is complete at once.
    EXPECT_EQ(s.own(), "N0TKO     221200 z221235/4807.03N/01131.00Eo054/005/RMC Fix");
    // A received fix counts as setting the own position, so the flag set above must be cleared.
    EXPECT_EQ(s.p.settings.OwnPositionUnset, 0);
}

class SensorPortNmea : public ::testing::Test, public SensorStation {
  protected:
    // Marks the sensor port as carrying a GPS, where the DF tests choose the DF unit through the
    // same call.
    void SetUp() override { sensor_on_com2(&Settings::GpsOnSensorPort); }
};

// The burst is 1024 bytes long, with the old fix at its start and the new one at byte 750. Reading
// must give up bytes from the front, as dropping them from the end would leave the fix at 40
// degrees.
TEST_F(SensorPortNmea, AFloodedPortLosesItsOldestBytesFirst) {
    const std::string old_fix =
        sentence("GPRMC,100000,A,4000.000,N,07000.000,W,000.0,000.0,230394,,") + "\r\n";
    const std::string new_fix =
        sentence("GPRMC,100100,A,4100.000,N,07100.000,W,000.0,000.0,230394,,") + "\r\n";
    std::string bytes = old_fix;
    // Fills up to exactly 750 bytes. The 2 makes room for the line ending, which closes the filler
    // so that the new fix starts on a line of its own. The old fix must stay shorter than 748
    // bytes, or the unsigned subtraction wraps.
    bytes += std::string(750 - bytes.size() - 2, 'x') + "\r\n";
    bytes += new_fix;
    // The tail has no line ending, so the port ends in an unfinished line behind the good fix.
    bytes += std::string(1024 - bytes.size(), 'x');
    h.com2.receive(bytes);
    read_gps_port(p);
    EXPECT_EQ(text::cols(own(), 25, 43), "/4100.00N/07100.00W");
    // The tick that follows a fix draws the ToGo box over the notice.
    EXPECT_EQ(h.row_text(1, 60, 65), " ToGo:");
}

// A receiver sends a fix every second, and more sentences beside it; the
// station reads it once a poll period. The fix it reports then is the one
// the receiver sent last, not one the port kept from a period before.
TEST_F(SensorPortNmea, EachReadTakesTheNewestFix) {
    p.settings.SensorPollPeriod = 30;
    int reads = 0;
    // A change of LastNmeaRead is how the loop below notices that the station has read the port.
    float last_read = p.sensors.LastNmeaRead;
    for (int second = 0; second < 100; ++second) {
        // Gives each second its own position, so the record tells which fix was read. Second 75
        // makes 01.150, sent as 4001.150 and 07001.150.
        const std::string minutes =
            text::zero_pad(second / 60, 2) + "." + text::zero_pad(second % 60, 2) + "0";
        // The two GSV sentences carry no position. They add bytes between the fixes, so that a
        // period's output piles up in the port as it does with a real receiver.
        device_sends_lines(
            sentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00") + "\n" +
            sentence("GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00") + "\n" +
            sentence("GPRMC,1200" + text::zero_pad(second % 60, 2) + ",A,40" + minutes + ",N,070" +
                     minutes + ",W,000.0,000.0,230394,,"));
        h.run_for(1.0f, 0.25f);
        // Seconds without a read are skipped, as the record then still shows the fix of an earlier
        // read.
        if (p.sensors.LastNmeaRead == last_read) continue;
        last_read = p.sensors.LastNmeaRead;
        ++reads;
        // The fix sent in this very second is expected, with its minutes cut to two decimals:
        // 01.150 shows as 01.15.
        EXPECT_EQ(text::cols(own(), 25, 43),
                  "/40" + minutes.substr(0, 5) + "N/070" + minutes.substr(0, 5) + "W")
            << "read at second " << second;
    }
    // Without this count the test would pass even if the port were not read at all. A period of 30
    // seconds fits three times into 100.
    EXPECT_GE(reads, 3);
}

TEST_F(SensorPortNmea, ALoranReceiverIsTaggedLoran) {
    // The talker letters LC mark a Loran receiver; the sentence type is the same GLL that a GPS
    // sends.
    device_sends_lines("$LCGLL,4807.038,N,01131.000,W\n$LCGLL,4807.038,N,01131.000,W");
    read_gps_port(p);
    // The status tag tells the two kinds of receiver apart on the port, and the comment in the
    // record does the same after the commit.
    EXPECT_EQ(p.packets.StatusTag, "LOR:");
    commit_pending_fix(p);
    EXPECT_EQ(text::mid(own(), 45), "GLL/NUL/Last LORAN fix");
}

TEST_F(SensorPortNmea, TheFixPauseEndsOnceTheNextSentenceIsThere) {
    device_sends_lines(sentence(kGga) + "\n" + sentence("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
    const float start = h.now();
    read_gps_port(p);
    EXPECT_LT(h.now() - start, 0.01f) << "the VTG was there: no pause";
    // The course is there without a commit call, so the one read took the GGA, joined the VTG to
    // it and stored the result.
    EXPECT_EQ(text::cols(own(), 45, 51), "054/005");
}

// Returns the bytes a receiver would send, leaving out lines that start with #. Binary mode keeps
// a carriage return at the end of each line, and the newline that getline removes is put back. A
// file that cannot be opened gives an empty string, which the caller must check.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TEKO_SOURCE_DIR) + "/tests/sensors/fixtures/" + name,
                     std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string sent, line;
    std::istringstream lines(all.str());
    while (std::getline(lines, line)) {
        if (line.rfind("#", 0) != 0) sent += line + "\n";
    }
    return sent;
}

// The last row holds noise alone and expects the record of a new station, so broken lines must not
// move it or change its text.
TEST_F(SensorPortNmea, RecordedStylesOfReceiversGiveTheirLastGoodFix) {
    struct Case {
        const char* file;
        const char* own;  // from column 18
    } cases[] = {
        {"multi_gnss.nmea", "z221235/4807.04N/01131.01Eo084/012/RMC Fix"},
        {"gps_gga_gll.nmea", "z221200/3853.12N/07702.55WoGLL/NUL/Last NMEA fix"},
        {"noise.nmea", "z221200/4000.00N/07500.00W/NewUser"},
    };
    for (const auto& c : cases) {
        // Each file gets its own station in place of the fixture's, as a fix from one row would
        // otherwise hide a failure in the next.
        SensorStation s;
        s.sensor_on_com2(&Settings::GpsOnSensorPort);
        const std::string bytes = fixture(c.file);
        ASSERT_FALSE(bytes.empty()) << c.file;
        // The receiver sends a few lines a second, as it would.
        for (std::size_t from = 0; from < bytes.size(); from += 120) {
            // Pieces of 120 bytes cut sentences at arbitrary places, so the reader has to join a
            // line that arrives in two parts.
            s.h.com2.receive(bytes.substr(from, 120));
            s.h.run_for(1.0f);
        }
        // Leaves time for a last read of the port and for a pending fix to be stored.
        s.h.run_for(30.0f);
        EXPECT_EQ(text::mid(s.own(), 18), c.own) << c.file;
    }
}

TEST(NmeaSentences, TheReadingKeepsItsLimitsOnFieldsLengthAndCharacters) {
    // The address counts as the first field, so n fields need n - 1 commas. With 40 the last value
    // is 39 % 10, the 9 expected below.
    auto with_fields = [](int n) {
        std::string body = "GPXTE";
        for (int k = 1; k < n; ++k) body += "," + std::to_string(k % 10);
        return body;
    };
    // The checksum used has to contain a letter for the case to matter. In GPGLL,1,N the paired G,
    // L and comma cancel, leaving P, 1 and N: 50 xor 31 xor 4E is 2F, sent as 2f.
    auto lower_hex = [](std::string_view body) {
        std::string sum = nmea::checksum_of(body);
        for (char& ch : sum) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return sum;
    };
    // Six characters, 93 letters and a comma make exactly 100. The closing comma also opens an
    // empty third field.
    const std::string hundred = "GPTXT," + std::string(93, 'A') + ",";
    struct Case {
        const char* name;
        std::string line;
        bool read;
        std::size_t fields;  // when read
        const char* last;    // the last field, when read
    } cases[] = {
        {"forty fields", sentence(with_fields(40)), true, 40, "9"},
        {"forty-one fields", sentence(with_fields(41)), false, 0, ""},
        {"a body of 100 characters", sentence(hundred), true, 3, ""},
        {"a body of 101 characters", sentence(hundred + "A"), false, 0, ""},
        {"a $ inside", sentence("GPGLL,1$2,N"), false, 0, ""},
        {"a control character inside", sentence("GPGLL,1\t2,N"), false, 0, ""},
        {"lower-case hex checksum", "$GPGLL,1,N*" + lower_hex("GPGLL,1,N"), true, 3, "N"},
        {"lower-case address", sentence("gpGLL,1,N"), false, 0, ""},
        {"no checksum, line ending and blanks dropped", "$GPGLL,1,N \r\n", true, 3, "N"},
        {"empty last field", sentence("GPGLL,1,"), true, 3, ""},
    };
    for (const auto& c : cases) {
        nmea::Sentence s;
        ASSERT_EQ(nmea::parse_sentence(c.line, 1, s), c.read) << c.name;
        if (!c.read) continue;
        EXPECT_EQ(s.count, c.fields) << c.name;
        EXPECT_EQ(s.field(s.count - 1), c.last) << c.name;
        // Asking for a field past the end gives an empty text, so callers may read optional fields
        // without checking the count.
        EXPECT_EQ(s.field(s.count), "") << c.name;
    }
}

// Sentences, positions and course or speed figures, with what they read as.
TEST(NmeaSentences, ReadAsWrittenHere) {
    nmea::Sentence s;
    // The second argument is the place of the $ counted from 1, here 3 because two characters come
    // before it.
    ASSERT_TRUE(nmea::parse_sentence("xx$GPGGA,123519,4807.038,N*27", 3, s));
    EXPECT_EQ(s.talker, "GP");
    EXPECT_EQ(s.type, "GGA");
    ASSERT_EQ(s.count, 4u);
    EXPECT_EQ(s.field(1), "123519");
    EXPECT_EQ(s.field(2), "4807.038");
    EXPECT_EQ(s.field(3), "N");
    EXPECT_TRUE(s.has_checksum);
    // This and the refusals after it reuse s, so the checks on its fields have to stand above
    // them.
    EXPECT_FALSE(nmea::parse_sentence("$GPGGA,123519,4807.038,N*28", 1, s)) << "checksum";
    EXPECT_FALSE(nmea::parse_sentence("$GPGGA,123519,4807.038,N*2", 1, s)) << "one digit";
    EXPECT_FALSE(nmea::parse_sentence("$GPGG,123519", 1, s)) << "short address";
    EXPECT_FALSE(nmea::parse_sentence("GPGGA,123519", 1, s)) << "no $";
    // The same body is used with *50 in the packet table, so that row is refused for its status
    // and not for its checksum.
    EXPECT_EQ(nmea::checksum_of("GPGLL,3728.0549,N,12213.8639,W,014413.076,N,V"), "50");

    // An empty text means refused. Accepted figures are cut or filled with zeros to two decimals.
    // The limits of 90 and 180 degrees are allowed with zero minutes, so 9000.000 passes and
    // 9000.001 does not. Zero latitude is fine by itself; both at zero are refused.
    struct Position {
        const char *lat, *ns, *lon, *ew, *text;
    } positions[] = {
        {"4807.038", "N", "01131.000", "E", "/4807.03N/01131.00E"},
        {"4807.0", "S", "01131.0", "W", "/4807.00S/01131.00W"},
        {"4807.", "N", "01131.", "W", "/4807.00N/01131.00W"},
        {"3728.0549", "N", "12213.8639", "W", "/3728.05N/12213.86W"},
        {"9000.000", "N", "18000.000", "W", "/9000.00N/18000.00W"},
        {"0000.000", "N", "00001.000", "E", "/0000.00N/00001.00E"},
        {"9000.001", "N", "01131.000", "E", ""},
        {"4807.038", "N", "18000.010", "E", ""},
        {"4860.000", "N", "01131.000", "E", ""},
        {"4859.99999999", "N", "01131.000", "E", ""},  // reads as 60 minutes
        {"0000.000", "N", "00000.000", "E", ""},
        {"4807", "N", "01131", "E", ""},
        {"4807.038", "n", "01131.000", "E", ""},
        {"48O7.038", "N", "01131.000", "E", ""},
        {"-4807.038", "N", "01131.000", "E", ""},
        {"4807.038", "N", "1131.000", "E", ""},
    };
    for (const Position& c : positions)
        EXPECT_EQ(nmea::position_text(c.lat, c.ns, c.lon, c.ew), c.text)
            << c.lat << "," << c.ns << "," << c.lon << "," << c.ew;

    // Whole digits are filled to three with zeros, and longer numbers keep their last three, so
    // 1234 gives 234. An empty field reads as 000, but one that is no plain number gives an empty
    // text, so the two can be told apart.
    struct Three {
        const char *field, *three;
    } threes[] = {{"054.7", "054"}, {"5.5", "005"}, {"1234", "234"}, {"", "000"},
                  {"0.02", "000"},  {"x", ""},      {"1.2.3", ""},   {"-5", ""}};
    for (const Three& c : threes) EXPECT_EQ(nmea::three_of(c.field), c.three) << c.field;
}

// A sentence read character by character, as the reading must: the same
// answer, fields and checksum flag for any line.
bool plain_parse(std::string_view line, nmea::Sentence& out) {
    // Both are reset before the first return. After a refusal the fields may be partly filled, so
    // they mean something only when the result is true.
    out.count = 0;
    out.has_checksum = false;
    if (line.empty() || line[0] != '$') return false;
    std::string_view s = line.substr(1);
    const std::size_t star = s.find('*');
    // With no star the position is npos and substr takes the whole rest of the line.
    std::string_view body = s.substr(0, star);
    if (star == std::string_view::npos) {
        // Trimming is limited to lines without a checksum. With one, the body ends at the star and
        // everything behind the two hex digits is ignored, line ending included.
        while (!body.empty() && (body.back() == '\r' || body.back() == '\n' || body.back() == ' '))
            body.remove_suffix(1);
    }
    // The limit applies to the trimmed body, without the $, the checksum or the line ending.
    if (body.size() > 100) return false;
    std::size_t from = 0;
    // Runs one step past the end so that the last field is closed as well. An empty body thus
    // still yields one empty field, which fields[0] below relies on.
    for (std::size_t i = 0; i <= body.size(); ++i) {
        if (i == body.size() || body[i] == ',') {
            // Tested before storing, so a field beyond the limit is refused and not written past
            // the array.
            if (out.count == nmea::Sentence::kMostFields) return false;
            // The field is a view into line and not a copy, so the line must outlive the sentence.
            out.fields[out.count++] = body.substr(from, i - from);
            from = i + 1;
            if (i == body.size()) break;
        }
        // Unsigned, so that bytes from 128 up fall above 126 and are refused rather than compared
        // as negative numbers.
        const auto ch = static_cast<unsigned char>(body[i]);
        if (ch < 32 || ch > 126 || ch == '$') return false;
    }
    if (star != std::string_view::npos) {
        // Two characters must follow the star: with the star at 24 the text needs at least 27.
        if (s.size() < star + 3) return false;
        const std::string hex = nmea::checksum_of(body);
        if (std::toupper(static_cast<unsigned char>(s[star + 1])) != hex[0] ||
            std::toupper(static_cast<unsigned char>(s[star + 2])) != hex[1])
            return false;
        out.has_checksum = true;
    }
    const std::string_view address = out.fields[0];
    if (address.size() != 5) return false;
    for (const char ch : address)
        if (!(ch >= 'A' && ch <= 'Z') && !(ch >= '0' && ch <= '9')) return false;
    return true;
}

// Half of the lines are raw noise, mostly refused; the other half are shaped so that many can be
// read. Both readings must agree on acceptance, and on the contents when a line is accepted.
TEST(NmeaSentences, AnyLineReadsAsTheCharacterByCharacterReading) {
    // The seed is fixed and the output of mt19937 is set by the standard, so a failing line comes
    // back on every run.
    std::mt19937 random(23);
    const std::string alphabet = "GPRMCA0123456789.,,,,,NSEW*$ \r\n\t\x7f\x80\xff-~a";
    for (int round = 0; round < 20000; ++round) {
        std::string body = "GPRMC";
        // Up to 129 characters behind the five of the address, so that some bodies cross the limit
        // of 100.
        const std::size_t length = random() % 130;
        for (std::size_t i = 0; i < length; ++i) body += alphabet[random() % alphabet.size()];
        std::string line = "$" + body;
        // Mostly a sentence that could be read: no "$" or "*" inside, its checksum after.
        if (random() % 2 == 0) {
            line = "$";
            // Also turns bytes with the high bit set into commas. Control characters stay in, so
            // these lines can still be refused for them.
            for (char ch : body) line += (ch == '$' || ch == '*' || (ch & 0x80)) ? ',' : ch;
            const std::string inside = line.substr(1);
            // Two in three get a matching checksum; the rest go the way of sentences without one.
            if (random() % 3 != 0) line += "*" + nmea::checksum_of(inside);
            if (random() % 4 == 0) line += "\r\n";
        }
        nmea::Sentence got, want;
        const bool read = nmea::parse_sentence(line, 1, got);
        ASSERT_EQ(read, plain_parse(line, want)) << line;
        if (!read) continue;
        ASSERT_EQ(got.count, want.count) << line;
        ASSERT_EQ(got.has_checksum, want.has_checksum) << line;
        for (std::size_t k = 0; k < got.count; ++k) {
            ASSERT_EQ(got.fields[k], want.fields[k]) << line << " field " << k;
            // Comparing addresses shows that each field points into the line itself at the same
            // place. Equal text would not prove this for empty or repeated fields.
            ASSERT_EQ(got.fields[k].data(), want.fields[k].data()) << line << " field " << k;
        }
    }
}

// The position fields as the plain reading takes them: every number read
// with val, the fields cut or padded with "0".
std::string plain_position_text(std::string_view lat, std::string_view ns, std::string_view lon,
                                std::string_view ew) {
    // True for an empty text as well, which is what lets 4807. through without decimals.
    auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    };
    auto coordinate = [&](std::string_view s, std::size_t dd, int most) {
        // The length test comes first so that the index of the point is valid. For a latitude dd
        // is 2 and the point must be the fifth character.
        if (s.size() <= dd + 2 || s[dd + 2] != '.') return false;
        if (!digits(s.substr(0, dd + 2)) || !digits(s.substr(dd + 3))) return false;
        const int degrees = static_cast<int>(text::val(s.substr(0, dd)));
        // The minutes are kept as a float on purpose: 59.99999999 rounds to 60 and is then refused
        // by the next line.
        const float minutes = text::val(s.substr(dd));
        if (minutes >= 60.0f) return false;
        // At the limit itself the minutes must be exactly zero, so 9000.000 passes and 9000.001
        // fails.
        return degrees < most || (degrees == most && minutes == 0.0f);
    };
    // Cuts first and then fills: with a width of 7, 3728.0549 becomes 3728.05 and 4807. becomes
    // 4807.00.
    auto fit = [](std::string_view s, std::size_t width) {
        std::string out(s.substr(0, width));
        out.resize(width, '0');
        return out;
    };
    if ((ns != "N" && ns != "S") || (ew != "E" && ew != "W")) return "";
    if (!coordinate(lat, 2, 90) || !coordinate(lon, 3, 180)) return "";
    if (text::val(lat) == 0.0f && text::val(lon) == 0.0f) return "";
    // The widths of 7 and 8 with two slashes and two letters make 19 characters, just filling
    // columns 25-43 of a record.
    return "/" + fit(lat, 7) + std::string(ns) + "/" + fit(lon, 8) + std::string(ew);
}

TEST(NmeaPositions, EveryCoordinateReadsAsThePlainReadingReadsIt) {
    std::mt19937 random(18);
    // Fragments near the limits of degrees and minutes, beside stray points, a letter and long
    // runs of digits.
    const std::string pieces[] = {"0",  "00", "5",   "59",  "60",        "9",         "99",
                                  "89", "90", "179", "180", "999999999", "000000000", ".",
                                  "..", "",   "x",   "1",   "58"};
    auto any = [&](int parts) {
        std::string s;
        for (int k = 0; k < parts; ++k) s += pieces[random() % std::size(pieces)];
        return s;
    };
    auto coordinate = [&](int degree_digits) {
        // One in four is glued together from one to five fragments and is mostly malformed. The
        // rest have the right shape, with edge values mixed in.
        if (random() % 4 == 0) return any(1 + static_cast<int>(random() % 5));
        std::string s;
        for (int k = 0; k < degree_digits + 2; ++k) s += static_cast<char>('0' + random() % 10);
        if (random() % 3 == 0) s.replace(static_cast<std::size_t>(degree_digits), 2, "59");
        if (random() % 5 == 0)
            s.replace(0, static_cast<std::size_t>(degree_digits),
                      degree_digits == 2 ? "90" : "180");
        // Comes last, so it overrides the 59 minutes and the limit degrees set above. All zeros in
        // both coordinates lead to the refused zero position.
        if (random() % 6 == 0) s.assign(static_cast<std::size_t>(degree_digits + 2), '0');
        s += '.';
        const int decimals = static_cast<int>(random() % 12);
        // Minutes such as 59.9999999 read as 60.
        if (random() % 4 == 0) return s + std::string(static_cast<std::size_t>(decimals), '9');
        for (int k = 0; k < decimals; ++k)
            s += static_cast<char>(random() % 3 == 0 ? '9'
                                   : random() % 2    ? '0'
                                                     : '0' + random() % 10);
        return s;
    };
    // E and W are wrong for a latitude, and N and S for a longitude, so this list also tries
    // letters that are valid on the other axis only.
    const char* hemispheres[] = {"N", "S", "E", "W", "", "NN"};
    for (int n = 0; n < 20000; ++n) {
        const std::string lat = coordinate(2), lon = coordinate(3);
        // Seven in eight are fixed to a valid letter, as otherwise most rounds would end at the
        // hemisphere check and hardly test the numbers.
        const std::string ns = random() % 8 ? "N" : hemispheres[random() % 6];
        const std::string ew = random() % 8 ? "W" : hemispheres[random() % 6];
        // Refusals are compared as well, since both functions answer them with an empty text.
        ASSERT_EQ(nmea::position_text(lat, ns, lon, ew), plain_position_text(lat, ns, lon, ew))
            << lat << "," << ns << "," << lon << "," << ew;
    }
}

}  // namespace
