/*
 * Runs start-up against a simulated screen, keyboard, serial ports, clock and file system, then
 * checks the state it leaves behind. A typical test fills in settings and the own record with
 * arrange(), calls the harness's start_up(), which saves them as a configuration file for the
 * program to load, and then looks at the program's tables, ports and screen rows. The order
 * matters: settings arranged after start_up() would not have gone through the file. Tests of
 * missing files use the harness options that stop it from supplying them.
 */
#include "station/startup.h"

#include <gtest/gtest.h>

#include "core/error_trap.h"
#include "base/text.h"
#include "core/watching_keyboard.h"
#include "support/harness.h"

namespace {

// The call fills columns 1 to 10, the time 220905 columns 11 to 16, and the report starts with the
// z in column 18. That tail is what the last test expects back as LastOwnReport.
constexpr const char* kOwn = "N0CALL    220905 z220905/3900.00N/07630.00W-Test station";

// A configuration with no TNC and no sensor, to change field by field.
Settings plain() {
    Settings s;
    s.TncPort = "NONE";
    s.TncBaud = "9600";
    s.SensorPort = "NONE";
    s.SensorBaud = "4800";
    s.MapCenterLat = 39;
    // West is positive, and 76.5 is 76 degrees 30 minutes, the same place as 07630.00W in kOwn.
    // The value is exact in a float, so later tests can compare it with ==.
    s.MapCenterLon = 76.5f;
    s.MapRange = 64;
    return s;
}

TEST(Startup, ConfigurationFileFromTheCommandLine) {
    // The extension is up to three characters after the first slash, taken as they stand: /HF/WX
    // gives HF/ with the second slash in it. Text without a slash gives the default TKO.
    struct Case {
        const char* command_line;
        const char* file;
    } cases[] = {
        {"", "\\CFIG313.TKO"},       {"/XYZ", "\\CFIG313.XYZ"}, {"something /GPS", "\\CFIG313.GPS"},
        {"/HF/WX", "\\CFIG313.HF/"}, {"/AB", "\\CFIG313.AB"},   {"no switch here", "\\CFIG313.TKO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(config_file_name(c.command_line), c.file) << '"' << c.command_line << '"';
    Harness h;
    h.arrange(plain(), kOwn);
    h.start_up("/XYZ");
    EXPECT_EQ(h.core().OwnKey, "N0CALL") << "read from the file the switch named";
    EXPECT_EQ(h.core().ConfigFileName, "\\CFIG313.XYZ");
}

TEST(Startup, GraphicsModeFallsBackToCga) {
    // The two flags in the options refuse EGA and 16-colour CGA, in that order. The scale k is 200
    // / 350 = 0.5714286 on CGA, and y0 is half the screen height: 175 of 350 or 100 of 200.
    struct Case {
        const char* name;
        HarnessOptions options;
        DisplayMode mode;
        const char* kind;
        float k, v, y0;
        bool two_colour;
    } cases[] = {
        {"EGA", {}, DisplayMode::Ega, "EGA", 1, 1, 175, false},
        {"no EGA", {true, false}, DisplayMode::Cga16, "CGA", 0.5714286f, 0.5f, 100, false},
        {"no EGA, no 16 colours",
         {true, true},
         DisplayMode::Cga2,
         "CGA",
         0.5714286f,
         0.5f,
         100,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(c.options);
        h.start_up();
        const DisplayGeometry& g = h.program().map.Geometry;
        EXPECT_EQ(h.display.mode(), c.mode);
        EXPECT_EQ(g.DisplayKind, c.kind);
        EXPECT_EQ(g.W, c.k);
        EXPECT_EQ(g.V, c.v);
        EXPECT_EQ(g.y0, c.y0);
        // Gives 14 lines on EGA and 14 x 0.5714286 = 8 on CGA, so 25 text rows fill 350 or 200
        // lines.
        EXPECT_EQ(g.RowHeight, 14 * c.k);
        EXPECT_EQ(g.TwoColour, c.two_colour);
    }
}

TEST(Startup, WithoutATncThePortIsNeverOpenedOrRead) {
    Harness h;
    Settings s = plain();
    // A port name alone is not enough: TncPresent is still unset, and it decides whether the port
    // is opened.
    s.TncPort = "COM1:";
    h.arrange(s, kOwn);
    // Queued before start-up so that a stray read would show up in TncPending below.
    h.com1.receive("N0CALL>TEKO:held back until the port opens\r\n");
    h.start_up();
    EXPECT_FALSE(h.com1.is_open());
    EXPECT_EQ(h.settings().TransmitEnabled, kFalse);
    EXPECT_EQ(h.core().QueryRepeats, 0);
    h.run_for(20);
    EXPECT_FALSE(h.com1.is_open());
    EXPECT_EQ(h.core().TncPending, "");
    EXPECT_EQ(h.com1.written(), "");
}

TEST(Startup, AnUnknownTncPortIsReportedAndTheTncLeftOut) {
    Harness h;
    Settings s = plain();
    s.TncPresent = kTrue;
    s.TncPort = "COM7:";
    h.arrange(s, kOwn);
    h.start_up();
    // Columns 60 to 72 are 13 characters, the exact length of the message.
    EXPECT_EQ(h.row_text(1, 60, 72), "COM7:-BadName");
    EXPECT_FALSE(h.com1.is_open());
    EXPECT_FALSE(h.com2.is_open());
    EXPECT_EQ(h.settings().TransmitEnabled, kFalse);
    // The configured TNC is kept, so that a save now does not lose it.
    EXPECT_EQ(h.settings().TncPresent, kTrue);
    // hear() feeds COM1 for any port name other than COM2:, so this line waits on a closed port
    // and must not reach the tables during the passes that follow.
    h.hear("K1ABC>TEKO:!3900.00N/07630.00W-never read");
    h.run_for(12);
    EXPECT_EQ(h.program().tables.LatestCount, 0);
    EXPECT_EQ(h.com1.written(), "");
}

TEST(Startup, SensorPortOpensForAnyDeviceAndSatNavForcesItsSpeed) {
    Harness h;
    Settings s = plain();
    s.SensorPort = "COM2:";
    // plain() asks for 4800 baud, so the 600 in the port parameters below can only come from this
    // setting.
    s.SatNavReceiver = kTrue;
    h.arrange(s, kOwn);
    h.start_up();
    ASSERT_TRUE(h.com2.is_open());
    EXPECT_EQ(h.com2.params(), "600,N,8,1,CS0,DS0,CD0");
    EXPECT_EQ(h.com2.buffer_size(), 1024);
}

TEST(Startup, MissingConfigurationIsNamedAndTheQuestionsFollow) {
    HarnessOptions new_user;
    // Keeps the harness from writing a configuration, so the file named by /ABC does not exist
    // when start-up looks for it.
    new_user.first_run = true;
    Harness h(new_user);
    h.start_up("/ABC");
    EXPECT_TRUE(h.heard_tone(800) && h.heard_tone(400)) << "the error tones for the missing file";
    EXPECT_EQ(h.core().LastErrorCode, 0) << "cleared before the first-run questions";
    EXPECT_NE(h.settings().MyCall, "") << "the questions set the call";
    EXPECT_TRUE(h.screen_contains("** MAP is defaulted to")) << "the new user's notice\n"
                                                             << h.screen();
}

TEST(Startup, ConfiguredStationEndsWithTheStatusLine) {
    Harness h;
    // No arrange() here: the harness builds an own record from the default call and saves that,
    // which is enough to count as a configured station.
    h.start_up();
    EXPECT_FALSE(h.screen_contains("** MAP is defaulted to"));
    EXPECT_NE(h.row(24).find("RELAY"), std::string::npos) << h.screen();
}

TEST(Startup, NoticeOnRow25WhileTheFirstQuestionsWait) {
    Harness h;
    // start_up() is called directly below, without the harness's wrapper, so the test has to
    // supply the map list itself. It writes no configuration, which is what brings on the
    // questions.
    h.write_file("MAPLIST.tko", "39\r\n76.5\r\n64\r\n0\r\n* BEGIN *\r\n");
    // The notice has to be seen while a question is waiting, and start_up() returns only once they
    // are answered. The rows are therefore taken from the keyboard, not from the screen
    // afterwards.
    WatchingKeyboard kb(h.display, 25, {"\r"});
    // This second program shares the harness's devices and files but has its own state, so
    // h.program() says nothing about this run.
    Platform platform{h.display, kb, h.com1, h.com2, h.clock, h.speaker, h.fs(), {}};
    Program p(platform);
    start_up(p, "");
    ASSERT_FALSE(kb.rows.empty());
    EXPECT_EQ(
        kb.rows[0],
        text::pad(" ***|  Packet Processing is SUSPENDED while blue-boxed PROMPTS are visible |***",
                  80));
}

TEST(Startup, CannotRunWithoutTheMapList) {
    HarnessOptions no_list;
    no_list.no_map_list = true;
    Harness h(no_list);
    try {
        // Ending the program shows up as an exception, so a plain return from this call is itself
        // the failure.
        h.start_up();
        ADD_FAILURE() << "start-up went on without the map list";
    } catch (const ProgramEnded& e) {
        EXPECT_NE(e.exit_status, 0);
        EXPECT_EQ(e.reason, "Can't run without MAPLIST.tko file!");
    }
    EXPECT_TRUE(h.screen_contains("Can't run without MAPLIST.tko file!"));
    EXPECT_FALSE(h.com1.is_open());
}

TEST(Startup, OwnRecordsAndProgramWideValues) {
    Harness h;
    // The 22nd at 09:05 gives the stamp 220905 expected in the records below.
    h.clock.set(2026, 12, 22, 9 * 3600 + 5 * 60);
    h.arrange(plain(), kOwn);
    h.start_up();
    const Program& p = h.program();
    // The record is padded to 120 columns, so it is trimmed before the comparison and its full
    // width is checked separately.
    EXPECT_EQ(text::rtrim(p.tables.LatestList[0]), "N0CALL    220905 z220905/TEKO 4.00 on line.");
    EXPECT_EQ(p.tables.LatestList[0].size(), 120u);
    EXPECT_EQ(p.core.OwnKey, "N0CALL");
    EXPECT_EQ(p.core.LastOwnReport, "z220905/3900.00N/07630.00W-Test station");
    EXPECT_EQ(p.map.View.StartLat, 39.0f);
    EXPECT_EQ(p.map.View.StartLon, 76.5f);
    EXPECT_EQ(p.map.View.StartRange, 64);
    EXPECT_EQ(p.transmit.BeaconNextSend, h.now() + 2);
    EXPECT_EQ(p.transmit.ReportNextSend, h.now() + 2);
    EXPECT_EQ(p.transmit.BeaconPeriod, 60);
    EXPECT_EQ(p.transmit.ReportPeriod, 30);
    EXPECT_EQ(p.tables.PositPeriod[1], 8);
    EXPECT_EQ(p.messaging.OutPeriod[1], 8);
    // Slot 0 holds the own record, so no alarm has to be a value outside the table.
    EXPECT_EQ(p.tables.AlarmSlot, -1);
    EXPECT_EQ(p.tables.HourColumn, 1);
    EXPECT_EQ(p.core.MorseSpeed, 15);
    EXPECT_EQ(p.settings.TncDriver, "TNC");
    EXPECT_EQ(p.settings.SensorPollPeriod, 30);
    EXPECT_EQ(p.core.MapListFileName, "MAPLIST.tko");
    // The entries count from 1 and are 15 characters wide, blank ones included, so a changed text
    // must keep its padding.
    EXPECT_EQ(p.screens.QuickRef[1], "ON  SCREEN  HEL");
    EXPECT_EQ(p.screens.QuickRef[24], std::string(15, ' '));
    EXPECT_EQ(p.screens.QuickRef[64], " W When Heard  ");
    EXPECT_EQ(p.screens.QuickRef[75], "shftF4 BeepsOFF");
    EXPECT_EQ(p.screens.QuickRef[76], std::string(15, ' '));
}

}  // namespace
