// The first-run questions: every answer, the empty answers, bad answers and
// the sensor period limits.
#include <gtest/gtest.h>

#include "core/configuration.h"
#include "station/first_run.h"
#include "base/text.h"
#include "core/watching_keyboard.h"
#include "support/harness.h"

namespace {

// The defaults are the outcome of pressing Return at the questions after the call sign, so a case
// states only what its answers change. The call is held blank-padded to nine characters, and the
// switches are floats compared with kTrue or 0.
struct Expect {
    std::string MyCall = "W7ABC    ";
    float TncPresent = kTrue;
    std::string TncPort = "COM1:";
    std::string TncBaud = "9600";
    float HfBand = 0, TncIsAea = 0;
    float TransmitEnabled = kTrue;
    float UtcOffset = 0;
    std::string SensorPort = "NONE";
    // Stays empty unless a sensor is set up; the sensor kind then decides the baud rate.
    std::string SensorBaud;
    float GpsOnSensorPort = 0, WxStation = 0, DfUnit = 0, RainGauge = 0;
    float SensorPollPeriod = 30, SensorSendPeriod = 600;
};

struct Case {
    const char* name;
    std::string typed;  // every answer ends with Return
    Expect want;
};

// Takes a plain function pointer, so the lambdas in the table must not capture anything.
Expect with(void (*change)(Expect&)) {
    Expect e;
    change(e);
    return e;
}

// The answers come in a fixed order: call, TNC port, baud, band, TNC kind, UTC offset, sensor
// port. Seven Returns therefore run through with no sensor, and a sensor on a free port adds its
// own questions. A missing or extra Return shifts the later answers to the wrong questions.
const Case kCases[] = {
    {"all defaults", "W7ABC\r\r\r\r\r\r\r", Expect{}},
    {"short call becomes NOCALL", "ab\r\r\r\r\r\r\r",
     with([](Expect& e) { e.MyCall = "NOCALL   "; })},
    {"call upper-cased and cut", "w7abcdefghij\r\r\r\r\r\r\r",
     with([](Expect& e) { e.MyCall = "W7ABCDEFG"; })},
    {"no TNC asks no TNC questions", "W7ABC\rn\r\r\r", with([](Expect& e) {
         // Answering n skips baud, band and TNC kind, so four Returns are enough here instead of
         // seven. Transmitting is switched off along with the TNC.
         e.TncPresent = 0;
         e.TncPort = "NONE";
         e.TransmitEnabled = 0;
     })},
    {"TNC on COM2, 1200 baud, HF, AEA", "W7ABC\r2\r1200\rhf\raea\r\r\r", with([](Expect& e) {
         e.TncPort = "COM2:";
         e.TncBaud = "1200";
         e.HfBand = kTrue;
         e.TncIsAea = kTrue;
     })},
    {"VHF and TAPR answers set nothing", "W7ABC\r1\r\rVHF\rTAPR\r\r\r", Expect{}},
    {"UTC offset taken", "W7ABC\r\r\r\r\r-8\r\r", with([](Expect& e) { e.UtcOffset = -8; })},
    {"UTC offset out of range keeps -5", "W7ABC\r\r\r\r\r12\r\r",
     with([](Expect& e) { e.UtcOffset = -5; })},
    {"UTC offset not a number reads as 0", "W7ABC\r\r\r\r\rEST\r\r", Expect{}},
    {"sensor on the TNC's port is refused", "W7ABC\r\r\r\r\r\r1\r",
     with([](Expect& e) { e.SensorPort = "COM1:"; })},
    {"sensor port answer not 1 or 2", "W7ABC\r\r\r\r\r\rCOM2\r", Expect{}},
    {"weather station with rain gauge, periods raised to their minimums",
     "W7ABC\r\r\r\r\r\r2\rw\ry\r2\r3\r", with([](Expect& e) {
         // After the port come the kind, the rain gauge, the refresh period and the transmit
         // period. The typed 2 is raised to 5 and the typed 3 to 10.
         e.SensorPort = "COM2:";
         e.WxStation = kTrue;
         e.RainGauge = kTrue;
         e.SensorBaud = "2400";
         e.SensorPollPeriod = 5;
         e.SensorSendPeriod = 10;
     })},
    {"weather station defaults", "W7ABC\r\r\r\r\r\r2\rW\r\r\r\r", with([](Expect& e) {
         // An empty refresh answer gives 20 for a weather station instead of the general 30, while
         // the transmit period stays at 600. The empty rain gauge answer counts as no.
         e.SensorPort = "COM2:";
         e.WxStation = kTrue;
         e.SensorBaud = "2400";
         e.SensorPollPeriod = 20;
     })},
    {"DF unit, poll period at least 1", "W7ABC\r\r\r\r\r\r2\rD\r.5\r120\r", with([](Expect& e) {
         // A DF unit gets no rain gauge question, so .5 and 120 are the two periods. Its refresh
         // minimum is 1, lower than the 5 of the other kinds, and 120 is taken as typed.
         e.SensorPort = "COM2:";
         e.DfUnit = kTrue;
         e.SensorBaud = "2400";
         e.SensorPollPeriod = 1;
         e.SensorSendPeriod = 120;
     })},
    {"anything else is a GPS", "W7ABC\r\r\r\r\r\r2\rx\r\r\r\r", with([](Expect& e) {
         // A GPS is asked for its baud rate in place of the rain gauge, which is why four answers
         // follow the port. Left empty, they give 4800 baud, a refresh period of 30 and a transmit
         // period of 300.
         e.SensorPort = "COM2:";
         e.GpsOnSensorPort = kTrue;
         e.SensorBaud = "4800";
         e.SensorSendPeriod = 300;
     })},
    {"GPS on COM1 with no TNC", "W7ABC\rN\r\r1\rg\r9600\r1\r\r", with([](Expect& e) {
         // With no TNC, COM1 is free and the sensor may use it, where the same answer is refused
         // when the TNC sits there. The typed 9600 replaces the 4800 default, and the refresh
         // period of 1 is raised to 5.
         e.TncPresent = 0;
         e.TncPort = "NONE";
         e.TransmitEnabled = 0;
         e.SensorPort = "COM1:";
         e.GpsOnSensorPort = kTrue;
         e.SensorBaud = "9600";
         e.SensorPollPeriod = 5;
         e.SensorSendPeriod = 300;
     })},
    {"keyboard gone after the call: defaults for the rest", "W7ABC\r", Expect{}},
    // Only "N" or "n" means no TNC; any other answer sets one on COM1.
    {"TNC answer none is not N", "W7ABC\rnone\r\r\r\r\r\r", Expect{}},
    // The sensor kind is the whole answer, upper-cased: "W", "D" or else a GPS.
    {"sensor answer Wx is not W: a GPS", "W7ABC\r\r\r\r\r\r2\rWx\r\r\r\r", with([](Expect& e) {
         e.SensorPort = "COM2:";
         e.GpsOnSensorPort = kTrue;
         e.SensorBaud = "4800";
         e.SensorSendPeriod = 300;
     })},
    {"rain gauge only with Y", "W7ABC\r\r\r\r\r\r2\rw\ryes\r\r\r", with([](Expect& e) {
         // Only the whole answer y or Y sets the gauge; "yes" leaves it off, and the questions go
         // on as usual.
         e.SensorPort = "COM2:";
         e.WxStation = kTrue;
         e.SensorBaud = "2400";
         e.SensorPollPeriod = 20;
     })},
};

TEST(FirstRun, AnswersFillTheSettings) {
    for (const Case& c : kCases) {
        // A new harness for each row keeps the settings of one case from becoming the defaults of
        // the next.
        Harness h;
        h.keyboard.type(c.typed);
        first_run_setup(h.program());
        const Settings& s = h.settings();
        const Expect& e = c.want;
        EXPECT_EQ(s.MyCall, e.MyCall) << c.name;
        EXPECT_EQ(s.TncPresent, e.TncPresent) << c.name;
        EXPECT_EQ(s.TncPort, e.TncPort) << c.name;
        // The driver name is the same in every row, even in those that have no TNC.
        EXPECT_EQ(s.TncDriver, "TNC") << c.name;
        EXPECT_EQ(s.TncBaud, e.TncBaud) << c.name;
        EXPECT_EQ(s.HfBand, e.HfBand) << c.name;
        EXPECT_EQ(s.TncIsAea, e.TncIsAea) << c.name;
        EXPECT_EQ(s.TransmitEnabled, e.TransmitEnabled) << c.name;
        EXPECT_EQ(s.UtcOffset, e.UtcOffset) << c.name;
        EXPECT_EQ(s.SensorPort, e.SensorPort) << c.name;
        EXPECT_EQ(s.SensorBaud, e.SensorBaud) << c.name;
        EXPECT_EQ(s.GpsOnSensorPort, e.GpsOnSensorPort) << c.name;
        EXPECT_EQ(s.WxStation, e.WxStation) << c.name;
        EXPECT_EQ(s.DfUnit, e.DfUnit) << c.name;
        EXPECT_EQ(s.RainGauge, e.RainGauge) << c.name;
        EXPECT_EQ(s.SensorPollPeriod, e.SensorPollPeriod) << c.name;
        EXPECT_EQ(s.SensorSendPeriod, e.SensorSendPeriod) << c.name;
        // A leftover key means a question was skipped, even when the settings happen to come out
        // right.
        EXPECT_EQ(h.keyboard.pending(), 0u) << c.name << ": every answer was asked for";
    }
}

// The TNC kind picks which sample file becomes RESTORE.TNC. A file that is already there wins over
// both samples, and without a TNC none is made.
TEST(FirstRun, ANewStationGetsTheShippedTncSettingsForItsDialect) {
    struct SampleCase {
        const char* name;
        std::string typed;
        std::string before;  // RESTORE.TNC already there ("" for none)
        std::string want;    // "" when none is left
    } cases[] = {
        {"a TNC-2", "W7ABC\r\r\r\r\r\r\r", "", "tnc2 sample\r\n"},
        {"a PK-232", "W7ABC\r\r\r\raea\r\r\r", "", "aea sample\r\n"},
        {"the operator's own stays", "W7ABC\r\r\r\r\r\r\r", "mine\r\nECHO ON\r\n",
         "mine\r\nECHO ON\r\n"},
        {"no TNC, no sample", "W7ABC\rn\r\r\r", "", ""},
    };
    for (const SampleCase& c : cases) {
        Harness h;
        // Both samples are present with different contents, so the text of RESTORE.TNC shows which
        // one was copied.
        h.write_file("SAMPLES\\TNC2.TNC", "tnc2 sample\r\n");
        h.write_file("SAMPLES\\AEA.TNC", "aea sample\r\n");
        if (!c.before.empty()) h.write_file("RESTORE.TNC", c.before);
        h.keyboard.type(c.typed);
        first_run_setup(h.program());
        // This has to stop the test, since the file is read next; it also means that the rows
        // after a failing one are not run.
        ASSERT_EQ(h.file_exists("RESTORE.TNC"), !c.want.empty()) << c.name;
        if (!c.want.empty()) {
            EXPECT_EQ(h.read_file("RESTORE.TNC"), c.want) << c.name;
        }
    }
}

// The empty TNC answer puts the TNC on COM1, so answering 1 for the sensor clashes with it. No
// sensor questions follow the refusal, hence the single Return after the 1.
TEST(FirstRun, PortConflictIsShownOnThePromptRow) {
    Harness h;
    h.keyboard.type("W7ABC\r\r\r\r\r\r1\r");
    first_run_setup(h.program());
    EXPECT_NE(h.row(23).find("*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!"),
              std::string::npos);
}

TEST(FirstRun, SensorQuestionNamesThePortAndFourBeepsFollow) {
    Harness h;
    // The keyboard is kept open after the last answer, unlike in the tests that let it close once
    // its keys run out.
    h.keyboard.set_closes_when_empty(false);
    h.keyboard.type("W7ABC\r\r\r\r\r\r2\rG\r\r\r\r");
    const float start = h.clock.seconds();
    first_run_setup(h.program());
    EXPECT_EQ(h.speaker.tones.size(), 4u);
    // The time is taken from the harness clock, so the four seconds are those the program counted
    // on it.
    EXPECT_GE(h.clock.seconds() - start, 4.0f) << "the beeps are a second apart";
}

TEST(FirstRun, OwnRecordIsTheNewUserPlaceholder) {
    Harness h;
    Program& p = h.program();
    // The times are set beforehand because they are copied into the record; fixed values make the
    // whole text predictable.
    p.core.HeardTime = "221530";
    p.core.TimeStampText = "@221530";
    h.keyboard.type("k7xyz\r\r\r\r\r\r\r");
    first_run_setup(p);
    // The call is padded to nine characters and followed by a blank, then come the heard time, the
    // time stamp and a zero position. The trailing blanks are trimmed here, so the full width of
    // 80 is checked on its own below.
    EXPECT_EQ(text::rtrim(p.tables.PositList[0]),
              "K7XYZ     221530 @221530/0000.00N/00000.00W/NewUser");
    EXPECT_EQ(p.tables.PositList[0].size(), 80u);
    // Marks the zero position in the record as a placeholder and not as a real place.
    EXPECT_TRUE(is_set(p.settings.OwnPositionUnset));
    EXPECT_EQ(p.core.ScreenName, "MAP");
}

TEST(FirstRun, SensorPeriodQuestionsShowTheCurrentValues) {
    Harness h;
    Program& p = h.program();
    p.settings.SensorPollPeriod = 30;
    p.settings.SensorSendPeriod = 600;
    // The refresh period is asked first and the transmit period second; swapped, 45 and 900 would
    // land in each other's settings.
    h.keyboard.type("45\r");
    h.keyboard.type("900\r");
    ask_sensor_periods(p);
    EXPECT_EQ(p.settings.SensorPollPeriod, 45);
    EXPECT_EQ(p.settings.SensorSendPeriod, 900);
    EXPECT_EQ(h.row(23), std::string(80, ' ')) << "the prompt is closed afterwards";
}

TEST(FirstRun, SensorPeriodQuestionsPrintTheValuesAsNumbersArePrinted) {
    Harness h;
    WatchingKeyboard kb(h.display, 23, {"\r", "\r"});
    // The platform is put together by hand so that the watching keyboard replaces the harness's
    // own, while the display and the other devices are shared with it.
    Platform platform{h.display, kb, h.com1, h.com2, h.clock, h.speaker, h.fs(), {}};
    Program p(platform);
    p.settings.SensorPollPeriod = 30;
    p.settings.SensorSendPeriod = 600;
    ask_sensor_periods(p);
    // Stops the test when fewer than two prompts were recorded, because the rows are indexed next.
    ASSERT_GE(kb.rows.size(), 2u);
    // The answer goes in right after the ") ", at column 68 and at column 65.
    EXPECT_EQ(
        kb.rows[0],
        text::pad(" Enter desired GPS/LORAN/WX/DF screen refresh period in secs ( 30 ) ", 80));
    EXPECT_EQ(kb.rows[1],
              text::pad(" Enter transmit period for your GPS/WX/DF packet in secs ( 600 ) ", 80));
}

}  // namespace
