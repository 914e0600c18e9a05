// DF bearings: the Doppler unit's samples, the typed beam heading, its expiry.
#include "sensors/df.h"

#include <cstring>
#include <vector>

#include "sensor_fixture.h"
#include "sensors/sensor_port.h"

namespace {

TEST(DfBearings, SamplesAverageIntoBearingHitsAndQuality) {
    struct Case {
        const char* name;
        const char* samples;
        // The hits digit is samples per poll period, cut to a whole number and held at 8: 4/30
        // gives 0, 4/1 gives 4, and 20/2 gives 10, stored as 8.
        float poll;
        bool gps;
        // With the GPS flag set, the course is added to the averaged bearing and wrapped: 90 + 300
        // = 390 gives 030.
        const char* course;  // columns 45-47 of the OwnRecord
        const char* result;
    } cases[] = {
        {"four at 90 degrees", "DDDD", 30, false, "000", "090/008"},
        {"four at 90 degrees, poll 1", "DDDD", 1, false, "000", "090/408"},
        {"many hits count at most 8", "DDDDDDDDDDDDDDDDDDDD", 2, false, "000", "090/808"},
        {"opposite samples cancel", "@H", 30, false, "000", "090/000"},
        {"relative to a course of 300", "DDDD", 30, true, "300", "030/008"},
        {"north relative to a course of 300", "@@@", 30, true, "300", "300/008"},
        {"relative to a course of 0", "HHHH", 30, true, "000", "180/008"},
        {"a course is no matter without a GPS", "DDDD", 30, false, "300", "090/008"},
        {"45 degrees", "BBB", 30, false, "000", "045/008"},
        {"north is 360", "@@@", 30, false, "000", "360/008"},
        {"the grave accent is north too", "```", 30, false, "000", "360/008"},
        {"lower-case letters count the other way", "aa", 30, false, "000", "337/008"},
        {"south", "HHHH", 30, false, "000", "180/008"},
        {"other characters are ignored", "x D\r\nD1", 30, false, "000", "090/008"},
        {"two neighbours", "DE", 30, false, "000", "101/007"},
        {"no sample", "xyz 123", 30, false, "000", "none"},
        {"nothing", "", 30, false, "000", "none"},
    };
    for (const auto& c : cases) {
        SensorStation s;
        s.p.settings.SensorPollPeriod = c.poll;
        s.p.settings.GpsOnSensorPort = flag(c.gps);
        // Slot 0 is the own station's record, with columns counted from 1. The course must be in
        // place before average_bearings runs.
        text::put(s.p.tables.PositList[0], 45, c.course);
        EXPECT_EQ(average_bearings(s.p, c.samples), c.result) << c.name;
    }
}

// GoogleTest builds a new fixture object for each test, so no bearing or unread byte carries over.
// Inheriting SensorStation lets the test bodies use p, h and own() directly.
class DfUnit : public ::testing::Test, public SensorStation {
  protected:
    void SetUp() override { sensor_on_com2(&Settings::DfUnit); }
};

TEST_F(DfUnit, TheLoopReadsTheUnitAndStoresTheBearing) {
    h.run_for(6);  // the first read waits for the poll period
    // Ten samples over a period of 5 seconds make the hits digit 2, and samples that all agree
    // make the quality 8, hence 208.
    h.com2.receive("DDDDDDDDDD");
    h.run_for(1.5f);
    // Column 44 holds the symbol, a backslash for a DF record. The bearing starts at 52, behind
    // the seven columns of course and speed.
    EXPECT_EQ(text::at(own(), 44), '\\');
    EXPECT_EQ(text::mid(own(), 52), "/090/208/Doppler DF Brg/Qual");
    EXPECT_EQ(h.row_text(1, 17, 50), " DF Bearing/Hits-Quality = 090/208");
}

TEST_F(DfUnit, ABlockWithoutSamplesChangesNothing) {
    const std::string before = own();
    h.com2.receive("123456789");
    // The direct call leaves the loop's poll timer out of the test, so an unchanged record is due
    // to the block itself.
    read_df_unit(p);
    EXPECT_EQ(own(), before);
}

TEST_F(DfUnit, AFloodingUnitIsDrainedToItsLatestSamples) {
    // 300 bytes: 80 are thrown away, the rest is one block (44 hits a poll period: 8).
    h.com2.receive(std::string(80, 'H') + std::string(220, 'D'));
    // The H bytes are the oldest and point to 180. Averaged in, 80 of them beside 220 at 90 would
    // give about 110 with quality 6, so 090/808 shows that they were dropped.
    read_df_unit(p);
    EXPECT_EQ(text::cols(own(), 52, 59), "/090/808");
    EXPECT_EQ(h.com2.bytes_waiting(), 0);
}

TEST(BeamHeading, TypedHeadingsAndQualities) {
    struct Case {
        const char* name;
        const char* answer;
        // A bare Enter takes quality 8. A 9 is out of range and turns the whole group into 000,
        // though the heading itself is still stored.
        const char* keys;  // quality, then permanent or temporary
        // A relative heading is added to the course of 330 and wrapped: 45 makes 375, so 015; 999
        // makes 1329, so 249; 30 makes 360, which stays 360. The leading 9 lies above the 8 at
        // which counted hits stop, so a typed heading differs from a measured one.
        const char* from52;
    } cases[] = {
        {"absolute with quality 5", "200", "5P", "/200/905/DF Bearing & Quality"},
        {"relative to the course", "45R", "\rT", "/015/908/DF Bearing & Quality"},
        {"relative in lower case", "45r", "8P", "/015/908/DF Bearing & Quality"},
        {"relative, more than 360 typed", "400R", "8P", "/010/908/DF Bearing & Quality"},
        {"relative, summing to 360", "30R", "8P", "/360/908/DF Bearing & Quality"},
        {"relative, summing to over 720", "999R", "8P", "/249/908/DF Bearing & Quality"},
        {"not relative", "45", "8P", "/045/908/DF Bearing & Quality"},
        {"a quality out of range", "45", "9P", "/045/000/DF Bearing & Quality"},
        {"zero", "0", "", ""},
        {"nothing typed", "", "", ""},
        {"not a number", "abc", "", ""},
        {"over 360", "400", "", ""},
        {"a fraction", "12.5", "", ""},
    };
    for (const auto& c : cases) {
        SensorStation s;
        text::put(s.p.tables.PositList[0], 45, "330/020");
        // Copied after the course is written, so a refused answer is compared with the record just
        // as the entry found it.
        const std::string before = s.own();
        // Answer and keys are queued first, because enter_beam_heading takes them while it runs.
        s.h.answer(c.answer);
        s.h.type(c.keys);
        enter_beam_heading(s.p);
        if (std::string(c.from52).empty()) {
            EXPECT_EQ(s.own(), before) << c.name;
        } else {
            EXPECT_EQ(text::at(s.own(), 44), '\\') << c.name;
            EXPECT_EQ(text::mid(s.own(), 52), c.from52) << c.name;
            EXPECT_EQ(text::cols(s.own(), 45, 51), "330/020") << c.name;
            EXPECT_EQ(s.p.transmit.ReportPeriod, 5) << c.name;
        }
    }
}

// The beam heading (Ctrl-B) and the weather typed by hand (Alt-E) select this
// station: a Del afterwards leaves the station that was hooked before alone.
TEST(OwnEntries, SelectThisStation) {
    struct Case {
        const char* name;
        bool ctrl_b;
        std::vector<const char*> answers;
        const char* from44;
    } cases[] = {
        {"beam heading", true, {"200"}, "\\330/020/200/908"},
        {"weather", false, {"180", "10", "50", "", "", "", ""}, "_180/010/T050"},
    };
    for (const auto& c : cases) {
        SensorStation s;
        text::put(s.p.tables.PositList[0], 45, "330/020");
        s.hear("W1ABC>TEKO:!4100.00N/07600.00W-");
        // The hook below is set by slot number, so the heard station has to be in slot 1.
        // PositCount leaves out the own record in slot 0.
        ASSERT_EQ(s.p.tables.PositCount, 1);
        s.p.selection.Hooked = kTrue;
        s.p.selection.HookedSlot = s.p.selection.SelectedSlot = 1;
        if (c.ctrl_b) {
            s.h.type("\x02");
        } else {
            s.h.press(18);  // Alt-E
        }
        for (const char* a : c.answers) s.h.answer(a);
        if (c.ctrl_b) s.h.type("8P");
        // Del is queued last and acts on whatever the entry left selected. With slot 1 still
        // selected it would hit W1ABC.
        s.h.press(83);  // Del
        s.h.pass();
        s.h.pass();
        EXPECT_EQ(s.p.selection.SelectedSlot, 0) << c.name;
        EXPECT_EQ(text::mid(s.own(), 44, static_cast<int>(std::strlen(c.from44))), c.from44)
            << c.name;
        EXPECT_EQ(s.p.tables.PositCount, 1) << c.name;
        EXPECT_EQ(text::left(s.posit(1), 5), "W1ABC") << c.name;
    }
}

TEST(BeamHeading, ATemporaryHeadingIsCanceledAtTheFirstHourChangeAfterThreeHours) {
    for (const bool permanent : {false, true}) {
        SensorStation s;
        text::put(s.p.tables.PositList[0], 45, "330/020");
        s.h.answer("200");
        s.h.type(permanent ? "8P" : "8T");
        enter_beam_heading(s.p);
        // The heading is now 2 hours 59 minutes old. Hours have changed on the way, but three have
        // not passed, so both kinds must survive the next call.
        s.h.advance(3 * 3600 - 60);
        expire_beam_heading(s.p);
        EXPECT_EQ(text::mid(s.own(), 52, 4), "/200") << "not yet";
        // This makes it 3 hours 1 minute, with a further change of the hour in between.
        s.h.advance(120);
        expire_beam_heading(s.p);
        // The notice starts at column 45, so a canceled heading takes the course and speed columns
        // with it.
        EXPECT_EQ(text::mid(s.own(), 45), permanent ? "330/020/200/908/DF Bearing & Quality"
                                                    : "Beam heading canceled after 3 hours")
            << (permanent ? "permanent" : "temporary");
        EXPECT_EQ(s.p.sensors.DfTime, 0);
    }
}

TEST(BeamHeading, CtrlBTurnsWeatherReportingOffAndStoresTheBearing) {
    SensorStation s;
    s.p.settings.WxStation = kTrue;
    s.h.type("\x02");
    s.h.answer("90");
    s.h.type("8P");
    s.h.pass();
    EXPECT_EQ(s.p.settings.WxStation, 0);
    EXPECT_TRUE(s.h.screen_contains("Your WX reporting is NOW OFF."));
    EXPECT_EQ(text::cols(s.own(), 52, 59), "/090/908");
    // Comparing the work record with slot 0 tells this path apart from a write straight into the
    // table.
    EXPECT_EQ(s.p.packets.WorkRecord, s.p.tables.PositList[0])
        << "stored through the movement test";
}

}  // namespace
