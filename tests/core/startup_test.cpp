/*
 * Checks what starting the program leaves behind: the chosen configuration file, the display mode
 * and its geometry, which ports are open, and the first records and send times. The tests put
 * settings, clock or display options into a Harness before start_up, because startup acts on them
 * there and then. Afterwards they look at the program's state and at the harness's display and
 * ports.
 */
#include "core/startup.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "support/harness.h"

namespace {

TEST(Startup, ConfigurationFileFromTheCommandLine) {
    struct Case {
        const char* command_line;
        const char* file;
    } cases[] = {
        {"", "\\CFIG313.TKO"},
        {"/XYZ", "\\CFIG313.XYZ"},
        {"something /GPS", "\\CFIG313.GPS"},
        {"/HF/WX", "\\CFIG313.HF/"},
        {"/AB", "\\CFIG313.AB"},
        {"no switch here", "\\CFIG313.TKO"},
    };
    // The extension is what follows the first slash, at most three characters: "/HF/WX" gives
    // "HF/", second slash included. Text before the slash is ignored, and without a slash it is
    // TKO.
    for (const Case& c : cases)
        EXPECT_EQ(config_file_name(c.command_line), c.file) << '"' << c.command_line << '"';
    Harness h;
    h.start_up("/XYZ");
    EXPECT_EQ(h.core().ConfigFileName, "\\CFIG313.XYZ");
}

// Each mode the display lacks moves the choice one step down, from Ega to Cga16 to Cga2. Both CGA
// modes share one geometry and differ only in TwoColour.
TEST(Startup, GraphicsModeFallsBackToCga) {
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
        {"no EGA, no 16 colours", {true, true}, DisplayMode::Cga2, "CGA", 0.5714286f, 0.5f, 100,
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
        // The row height follows the same factor: 14 for EGA, and 14 times 0.5714286, which is 8,
        // for CGA.
        EXPECT_EQ(g.RowHeight, 14 * c.k);
        EXPECT_EQ(g.TwoColour, c.two_colour);
    }
}

TEST(Startup, WithoutATncThePortIsNeverOpenedOrRead) {
    Harness h;
    h.settings().TncPort = "COM1:";
    h.settings().TncBaud = "9600";
    // Text is already waiting at the port, so a read by mistake would show up in TncPending during
    // the 20 seconds below.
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
    h.settings().TncPresent = kTrue;
    h.settings().TncPort = "COM7:";
    h.settings().TncBaud = "9600";
    h.start_up();
    EXPECT_FALSE(h.com1.is_open());
    EXPECT_FALSE(h.com2.is_open());
    // An unknown port name switches the TNC off in the settings, and transmitting with it, instead
    // of falling back to COM1 or COM2.
    EXPECT_EQ(h.settings().TncPresent, kFalse);
    EXPECT_EQ(h.settings().TransmitEnabled, kFalse);
}

TEST(Startup, SensorPortOpensForAnyDeviceAndSatNavForcesItsSpeed) {
    Harness h;
    h.settings().SensorPort = "COM2:";
    h.settings().SensorBaud = "4800";
    h.settings().SatNavReceiver = kTrue;
    h.start_up();
    ASSERT_TRUE(h.com2.is_open());
    // The 4800 from the settings is overridden by 600 once SatNavReceiver is set.
    EXPECT_EQ(h.com2.params(), "600,N,8,1,CS0,DS0,CD0");
    EXPECT_EQ(h.com2.buffer_size(), 1024);
}

TEST(Startup, OwnRecordsAndProgramWideValues) {
    Harness h;
    // Day 22 at 09:05 becomes the stamp 220905, which the station's own record carries twice.
    h.clock.set(2026, 12, 22, 9 * 3600 + 5 * 60);
    h.settings().MyCall = "N0CALL   ";
    h.settings().MapCenterLat = 39.0f;
    h.settings().MapCenterLon = 76.5f;
    h.settings().MapRange = 64;
    h.start_up();
    const Program& p = h.program();
    EXPECT_EQ(text::rtrim(p.tables.LatestList[0]), "N0CALL    220905 z220905/TEKO 4.00 on line.");
    EXPECT_EQ(p.tables.LatestList[0].size(), 120u);
    EXPECT_EQ(p.map.View.StartLat, 39.0f);
    EXPECT_EQ(p.map.View.StartLon, 76.5f);
    EXPECT_EQ(p.map.View.StartRange, 64);
    // The first beacon and the first report are both due two seconds after the start; the periods
    // of 60 and 30 are separate values.
    EXPECT_EQ(p.transmit.BeaconNextSend, h.now() + 2);
    EXPECT_EQ(p.transmit.ReportNextSend, h.now() + 2);
    EXPECT_EQ(p.transmit.BeaconPeriod, 60);
    EXPECT_EQ(p.transmit.ReportPeriod, 30);
    EXPECT_EQ(p.tables.PositPeriod[1], 8);
    EXPECT_EQ(p.messaging.OutPeriod[1], 8);
    EXPECT_EQ(p.tables.AlarmSlot, -1);
    EXPECT_EQ(p.tables.HourColumn, 1);
    EXPECT_EQ(p.core.MorseSpeed, 15);
    EXPECT_EQ(p.settings.TncDriver, "TNC");
    EXPECT_EQ(p.settings.SensorPollPeriod, 30);
    EXPECT_EQ(p.core.MapListFileName, "MAPLIST.tko");
    // Entries are 15 characters wide, and unused ones are 15 blanks, not empty strings.
    EXPECT_EQ(p.screens.QuickRef[1], "ON  SCREEN  HEL");
    EXPECT_EQ(p.screens.QuickRef[24], std::string(15, ' '));
    EXPECT_EQ(p.screens.QuickRef[64], " W When Heard  ");
    EXPECT_EQ(p.screens.QuickRef[75], "shftF4 BeepsOFF");
    EXPECT_EQ(p.screens.QuickRef[76], std::string(15, ' '));
}

}  // namespace
