// The configuration file: its 26 lines, reading them back, short and missing
// files, writing through a temporary file, and the Alt-C command.
#include "core/configuration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "base/text.h"
#include "station/command_shell.h"
#include "station/keyboard_dispatch.h"
#include "core/watching_keyboard.h"
#include "map/map_list.h"
#include "map/map_screen.h"
#include "support/harness.h"

namespace {

// The default name: Alt-C, S and a bare Return save here even while a file with another extension
// is in use.
const char* const kName = "\\CFIG313.TKO";

void arrange_station(Program& p) {
    p.tables.PositList[0] =
        text::pad("W7ABC     221530 z221530/4736.00N/12219.50W-Home QTH", kPositWidth);
    Settings& s = p.settings;
    s.TncPort = "COM1:";
    s.TncPresent = kTrue;
    s.TncBaud = "9600";
    // 47.5 and 122.25 are exact in binary, so their printed form is short and does not depend on
    // rounding.
    s.MapCenterLat = 47.5f;
    s.MapCenterLon = 122.25f;
    s.MapRange = 64;
    s.SpareText = "spare";
    s.ViaPath = "WIDE1-1,WIDE2-2";
    s.ConfigReserved = "kept";
    s.GpsOnSensorPort = kTrue;
    s.SensorPort = "COM2:";
    s.SensorBaud = "4800";
    s.SensorSendPeriod = 300;
    s.UtcOffset = -8;
}

// Builds file contents with CR LF after each line, the last one included, which is the form the
// writer produces.
std::string file_of(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\r\n";
    return out;
}

TEST(Configuration, WritesTwentySixLinesInPrintedForm) {
    Harness h;
    arrange_station(h.program());
    ASSERT_TRUE(write_configuration(h.program(), kName));
    // Numbers are printed with a blank or a minus sign in front and a blank behind: 0 is " 0 ", -8
    // is "-8 " and kTrue, being -1, is "-1 ". Texts go out bare. The position in this list is the
    // only thing that says which setting a line is, so a line added or dropped shifts the meaning
    // of all that follow.
    EXPECT_EQ(h.fs().get(kName), file_of({"W7ABC     221530 z221530/4736.00N/12219.50W-Home QTH",
                                          "COM1:",
                                          "TNC",
                                          " 0 ",
                                          "-1 ",
                                          "9600",
                                          " 0 ",
                                          " 47.5 ",
                                          " 122.25 ",
                                          " 64 ",
                                          "spare",
                                          "WIDE1-1,WIDE2-2",
                                          "kept",
                                          " 0 ",
                                          "-1 ",
                                          "COM2:",
                                          " 0 ",
                                          "4800",
                                          " 0 ",
                                          " 0 ",
                                          " 0 ",
                                          " 30 ",
                                          " 300 ",
                                          " 0 ",
                                          "-8 ",
                                          " 0 "}));
    EXPECT_FALSE(h.file_exists("\\CFIG313.TKO.NEW"))
        << "the temporary file took the real one's place";
}

// Only the bytes of the file pass from one harness to the other, so a setting that agrees
// afterwards has either come through the file or is the same default in both programs.
TEST(Configuration, SavedFileReadsBackToTheSameSettings) {
    Harness writer;
    arrange_station(writer.program());
    Settings& w = writer.settings();
    w.MapCenterLat = 47.60621f;  // seven significant digits survive the printed form
    w.MapCenterLon = -122.3321f;
    // These flags are 0 in the plain station. Setting them makes their lines differ from a fresh
    // reader's values, so a line the reader skipped would show in the comparison below.
    w.HfBand = w.TncIsAea = w.RainGauge = w.Quiet = kTrue;
    w.SensorPollPeriod = 2.5f;
    ASSERT_TRUE(write_configuration(writer.program(), kName));

    Harness reader;
    reader.fs().put(kName, writer.fs().get(kName));
    reader.core().HeardTime = "231200";
    read_configuration(reader.program(), kName);
    EXPECT_EQ(reader.core().LastErrorCode, 0);
    EXPECT_EQ(configuration_lines(reader.program())[0],
              "W7ABC     231200 z221530/4736.00N/12219.50W-Home QTH")
        << "the heard time of this run goes into columns 11-16";
    EXPECT_EQ(reader.settings().MyCall, "W7ABC    ");
    EXPECT_EQ(reader.settings().ViaPath, "WIDE1-1,WIDE2-2");
    // Exact comparison works here. Floats near 47.6 lie about 0.000004 apart, finer than the
    // 0.00001 step of seven digits, so 47.60621 reads back as the very float that was printed.
    EXPECT_EQ(reader.settings().MapCenterLat, 47.60621f);
    EXPECT_EQ(reader.settings().MapCenterLon, -122.3321f);
    const auto written = configuration_lines(writer.program());
    const auto read = configuration_lines(reader.program());
    for (int line = 2; line <= kConfigLines; ++line) {
        EXPECT_EQ(read[static_cast<std::size_t>(line - 1)],
                  written[static_cast<std::size_t>(line - 1)])
            << "line " << line;
    }
}

TEST(Configuration, TextFieldsEndAtTheFirstCommaWholeLinesDoNot) {
    Harness h;
    h.fs().put(kName, file_of({"K7XYZ", " \"COM2:\"", "TNC", "0",      "-1",  "4800",
                               "0",     "45",         "120", "500",    "a,b", "WIDE,GATE,ECHO",
                               "",      "0",          "0",   "CO,M2:", "0",   "",
                               "0",     "0",          "0",   "30",     "600", "0",
                               "0",     "0"}));
    read_configuration(h.program(), kName);
    const Settings& s = h.settings();
    EXPECT_EQ(s.TncPort, "COM2:") << "leading blank skipped, quotes removed";
    EXPECT_EQ(s.SpareText, "a") << "the rest of the line does not spill into the next field";
    EXPECT_EQ(s.ViaPath, "WIDE,GATE,ECHO");
    EXPECT_EQ(s.SensorPort, "CO") << "a comma ends a text field";
    EXPECT_EQ(s.MapCenterLat, 45);
    EXPECT_EQ(s.MapRange, 500);
}

TEST(Configuration, MissingFileIsReportedByName) {
    Harness h;
    read_configuration(h.program(), "\\CFIG313.XYZ");
    // In these tests 53 goes with a file that is not there, 62 with one that ends too early and 57
    // with a write that failed.
    EXPECT_EQ(h.core().LastErrorCode, 53);
    // The name has 12 characters and "-NotFound" has 9, which together fill the 21 columns from 60
    // to 80 exactly.
    EXPECT_EQ(h.row_text(1, 60, 80), "\\CFIG313.XYZ-NotFound");
}

TEST(Configuration, ShortFileKeepsWhatItRead) {
    struct Case {
        const char* name;
        std::string contents;
        std::string call;
        float range;
    };
    const Case cases[] = {
        {"empty file", "", "", 0},
        {"ten lines",
         file_of({"K7XYZ     000000 z000000/", "COM2:", "TNC", "0", "-1", "1200", "0", "45", "120",
                  "500"}),
         "K7XYZ    ", 500},
        {"no line end on the last line",
         "K7XYZ\r\nCOM2:\r\nTNC\r\n0\r\n-1\r\n1200\r\n0\r\n45\r\n120\r\n500", "K7XYZ    ", 500},
    };
    for (const Case& c : cases) {
        Harness h;
        h.fs().put(kName, c.contents);
        read_configuration(h.program(), kName);
        EXPECT_EQ(h.core().LastErrorCode, 62) << c.name;
        EXPECT_EQ(h.settings().MyCall, c.call) << c.name;
        EXPECT_EQ(h.settings().MapRange, c.range) << c.name;
        EXPECT_EQ(h.settings().ViaPath, "RELAY") << c.name << ": unread fields keep their value";
    }
}

// Impossible numbers in a hand-edited file: the value the station had before
// reading (the map list's view, the first-run offset) is used and row 25 says
// so at the first redraw; the file is not rewritten.
TEST(Configuration, ImpossibleNumbersTakeTheirDefaultsWithANotice) {
    // One edit to an otherwise good file: the line to replace, counted from 1, its new text, the
    // setting that line fills, the value expected there afterwards and a piece of the notice.
    struct Case {
        int line;
        const char* value;
        // A pointer to member lets one loop check a different setting in each case, through
        // p.settings.*c.field.
        float Settings::*field;
        float used;
        const char* said;
    } cases[] = {
        {8, "91", &Settings::MapCenterLat, 39, "latitude 91"},
        {8, "-90.5", &Settings::MapCenterLat, 39, "latitude-90.5"},
        {9, "400", &Settings::MapCenterLon, 76.5f, "longitude 400"},
        {9, "3.4e38", &Settings::MapCenterLon, 76.5f, "longitude 3.4E+38"},
        {25, "30", &Settings::UtcOffset, -5, "UTC offset 30"},
        {22, "-4", &Settings::SensorPollPeriod, 30, "refresh period-4"},
        // Beyond what a float holds, or no number at all: not read as 0.
        {8, "1e39", &Settings::MapCenterLat, 39, "latitude beyond any number"},
        {8, "NaN", &Settings::MapCenterLat, 39, "latitude beyond any number"},
        {9, "-inf", &Settings::MapCenterLon, 76.5f, "longitude beyond any number"},
        {4, "1e39", &Settings::TncIsAea, 0, "line 4 beyond any number"},
    };
    for (const auto& c : cases) {
        Harness h;
        Program& p = h.program();
        arrange_station(p);
        ASSERT_TRUE(write_configuration(p, kName));
        std::string file = h.fs().get(kName);
        std::vector<std::string> lines;
        // Cuts the saved file at each CR LF. The writer ends its last line too, so nothing is left
        // over behind the final one.
        for (std::size_t at = 0, end; (end = file.find("\r\n", at)) != std::string::npos;
             at = end + 2)
            lines.push_back(file.substr(at, end - at));
        lines[static_cast<std::size_t>(c.line - 1)] = c.value;
        std::string edited;
        for (const auto& l : lines) edited += l + "\r\n";
        h.fs().put(kName, edited);
        // Drops the values of arrange_station, or its own 47.5 and 122.25 could not be told from
        // values read out of the file. The centre set next differs from both, so a fallback to 39
        // or 76.5 is plain to see.
        p.settings = Settings{};
        p.settings.MapCenterLat = 39;  // as the map list left them
        p.settings.MapCenterLon = 76.5f;
        read_configuration(p, kName);
        EXPECT_EQ(p.settings.*c.field, c.used) << c.value;
        EXPECT_EQ(p.settings.ViaPath, "WIDE1-1,WIDE2-2") << c.value << ": the rest is read";
        // The number in the notice keeps its printed sign column: 91 gives "latitude 91", but
        // -90.5 gives "latitude-90.5" with no blank between. A value that does not fit a float has
        // no number to show and is reported in words.
        EXPECT_NE(p.map.LoadNotice.find(c.said), std::string::npos) << p.map.LoadNotice;
        EXPECT_EQ(h.fs().get(kName), edited) << c.value;
    }
}

TEST(Configuration, AStatusBoxNeverShowsAnImpossibleCentre) {
    Harness h;
    Program& p = h.program();
    // Header numbers and the begin mark with no map after them. This leaves a notice of its own in
    // LoadNotice, which is cleared further down so that the later notice can only come from the
    // configuration file.
    h.fs().put("MAPLIST.tko", "39\n76.5\n64\n0\n* BEGIN *\n");
    read_map_list(p);
    EXPECT_NE(p.map.LoadNotice.find("MAPLIST.tko lists no map"), std::string::npos)
        << p.map.LoadNotice;
    p.map.LoadNotice.clear();
    arrange_station(p);
    // Saving does not check the range: the 91 reaches the file, and it is the reading that turns
    // it away.
    p.settings.MapCenterLat = 91;
    ASSERT_TRUE(write_configuration(p, kName));
    // Stands for the view in force before the read. The rejected latitude falls back to this 39,
    // which the status box then shows as 39 00.00N.
    p.settings.MapCenterLat = 39;
    p.settings.MapCenterLon = 76.5f;
    read_configuration(p, kName);
    // Reading only stores the notice; it takes this redraw to bring it to row 25.
    draw_map_for_view(p);
    EXPECT_EQ(text::left(h.row(2), 15), " Lat  39 00.00N");
    // The notice is 52 characters long. Cutting the row at 53 keeps whatever stands further right
    // out of the comparison.
    EXPECT_EQ(text::rtrim(text::left(h.row(25), 53)),
              " \\CFIG313.TKO: impossible latitude 91; defaults used");
}

TEST(Configuration, OverlongLinesAreCut) {
    Harness h;
    // "0" can be read both as a text and as a number, so the lines not under test raise no error
    // of their own.
    std::vector<std::string> lines(kConfigLines, "0");
    lines[0] = std::string(5000, 'A');
    lines[11] = std::string(100000, 'W');
    std::string contents;
    for (const auto& l : lines) contents += l + "\r\n";
    h.fs().put(kName, contents);
    read_configuration(h.program(), kName);
    EXPECT_EQ(h.core().LastErrorCode, 0);
    EXPECT_EQ(h.program().tables.PositList[0].size(), 80u);
    EXPECT_EQ(h.settings().ViaPath.size(), 255u);
}

// The new contents go to a .NEW file that replaces the real one only when complete. Writing
// straight into the real file would lose the old settings as soon as the disk filled up.
TEST(Configuration, FailedWriteLeavesTheOldFileIntact) {
    Harness h;
    const std::string old = file_of({"OLD"});
    h.fs().put(kName, old);
    arrange_station(h.program());
    h.fs().fail_writes_after(100);  // the disk fills up a few lines in
    EXPECT_FALSE(write_configuration(h.program(), kName));
    EXPECT_EQ(h.fs().get(kName), old);
    EXPECT_FALSE(h.file_exists("\\CFIG313.TKO.NEW")) << "the unfinished copy is removed";
    EXPECT_EQ(h.core().LastErrorCode, 57);
    EXPECT_NE(h.row(1).find("I/O-glitch"), std::string::npos) << "the trap says so";

    h.fs().fail_writes_after(-1);  // room again: the next save goes through
    // The same program saves again, so a failed attempt must leave nothing behind that blocks the
    // next one.
    EXPECT_TRUE(write_configuration(h.program(), kName));
    EXPECT_NE(h.fs().get(kName), old);
}

// Alt-C, then S and the extension answer, through the dispatcher.
void alt_c(Harness& h, std::string_view keys) {
    h.press(scan::alt_letter('C'));
    h.type(keys);
    // All keys are queued before this single call. It takes Alt-C from the queue, and the
    // command's own prompts read the rest before it returns.
    poll_keyboard(h.program());
}

TEST(Configuration, AltCSavesUnderTheChosenExtension) {
    struct Case {
        std::string in_use;
        std::string keys;
        std::string file;
        std::string shown;
    };
    // The answer may begin with a slash, which is skipped, and is cut to three characters: WXYZ
    // saves to .WXY. HF is padded to three on the screen but not in the file name. A bare Return
    // means .TKO, not the extension in use, as the last case shows.
    const Case cases[] = {
        {kName, "S\r", "\\CFIG313.TKO", "\\CFIG313.TKO"},
        {kName, "s/GPS\r", "\\CFIG313.GPS", "\\CFIG313.GPS"},
        {kName, "SWXYZ\r", "\\CFIG313.WXY", "\\CFIG313.WXY"},
        {kName, "SHF\r", "\\CFIG313.HF", "\\CFIG313.HF "},  // padded to three
        {"\\CFIG313.XYZ", "S\r", "\\CFIG313.TKO", "\\CFIG313.TKO"},
    };
    for (const Case& c : cases) {
        Harness h;
        arrange_station(h.program());
        h.core().ConfigFileName = c.in_use;
        alt_c(h, c.keys);
        // The expected text is built from the program's current lines, so this checks which file
        // is written and that it is complete; the printed form itself is checked in the first
        // test.
        std::string expected;
        for (const auto& l : configuration_lines(h.program())) expected += l + "\r\n";
        EXPECT_EQ(h.fs().get(c.file), expected) << c.keys;
        EXPECT_NE(h.row(23).find("Saving Configuration to " + c.shown + "...  DONE!"),
                  std::string::npos)
            << c.keys << ": " << h.row(23);
        EXPECT_EQ(h.core().ScreenName, "MAP");
    }
}

TEST(Configuration, AltCDeletesTheFileInUse) {
    Harness h;
    h.core().ConfigFileName = "\\CFIG313.GPS";
    h.fs().put("\\CFIG313.GPS", "x\r\n");
    h.fs().put(kName, "y\r\n");
    h.settings().MyCall = "W7ABC    ";
    // D acts at once, without a Return, and in lower case too. It removes the file in use, here
    // .GPS, and leaves the default one alone.
    alt_c(h, "d");
    EXPECT_FALSE(h.file_exists("\\CFIG313.GPS"));
    EXPECT_TRUE(h.file_exists(kName));
    // The call in memory is emptied along with the file, in line with the message asking for a
    // restart.
    EXPECT_EQ(h.settings().MyCall, "");
    EXPECT_EQ(text::rtrim(h.row(23)),
              " \\CFIG313.GPS has been deleted.  Quit and RESTART program to reconfigure.");
}

TEST(Configuration, AltCWithoutAnAnswerDoesNothing) {
    struct Case {
        const char* name;
        std::string keys;
    };
    const Case cases[] = {{"Return", "\r"}, {"another key", "X"}, {"timeout", ""}};
    for (const Case& c : cases) {
        Harness h;
        // Keeps the keyboard open when its queue runs dry, so the case without keys has to end by
        // the prompt's own time limit.
        h.keyboard.set_closes_when_empty(false);  // an operator who is simply away
        const float start = h.now();
        alt_c(h, c.keys);
        EXPECT_FALSE(h.file_exists(kName)) << c.name;
        EXPECT_EQ(h.settings().DfDisplay, kTrue) << c.name << ": the X went to the prompt";
        // Row 23 held the prompt and must be blank again whichever way it ended.
        EXPECT_EQ(h.row(23), std::string(80, ' ')) << c.name;
        if (c.keys.empty()) {
            // Only the case without keys waits. The time comes from the harness's clock and must
            // have moved on by at least 15 seconds.
            EXPECT_GE(h.now() - start, 15.0f) << c.name;
        }
    }
}

// The answers are queued in the order of the questions, so a question added or moved at first run
// would take the answer meant for another.
TEST(Configuration, NewUserIsAskedOnceAndTheSavedFileIsReadAtTheNextStart) {
    HarnessOptions new_user;
    new_user.first_run = true;
    Harness first(new_user);
    first.type("k7new\r");  // call
    first.type("n\r");      // no TNC
    first.type("-7\r");     // UTC offset
    first.type("\r");       // no sensor
    first.start_up();
    EXPECT_EQ(first.settings().MyCall, "K7NEW    ");
    EXPECT_FALSE(first.file_exists(kName)) << "nothing is saved until the operator asks";

    first.press(scan::alt_letter('C'));
    first.type("S\r");
    // Unlike the Alt-C tests above, this lets the running program pick up the keys by itself.
    first.run_for(0.2f);
    ASSERT_TRUE(first.file_exists(kName));

    Harness second(new_user);  // no arranged file: only what the first run saved
    second.fs().put(kName, first.fs().get(kName));
    second.start_up();
    EXPECT_EQ(second.keyboard.pending(), 0u);
    EXPECT_EQ(second.settings().MyCall, "K7NEW    ");
    // The "n" given to the TNC question was saved as the port name NONE, so the second start knows
    // there is no TNC without asking.
    EXPECT_EQ(second.settings().TncPort, "NONE");
    EXPECT_EQ(second.settings().UtcOffset, -7);
    EXPECT_FALSE(second.screen_contains("CALLSIGN")) << "no first-run questions the second time";
    EXPECT_FALSE(second.screen_contains("-NotFound"));
}

// Alt-D: the command's output on the text screen, a key, then the map again;
// an empty answer opens a shell only where there is a terminal to type in.
TEST(Configuration, CommandShellShowsTheOutputOnTheTextScreen) {
    // The first two cases run the same command and differ only in the row watched: output begins
    // on row 2, and the exit status stands on row 25.
    struct Case {
        const char* name;
        const char* command;
        bool terminal;
        const char* output;
        int shell_calls;
        int row;
        const char* shown;  // that row while the last key is awaited
    } cases[] = {
        {"a command", "dir", false, "CFIG313.TKO\nMAPS\n", 1, 2, "CFIG313.TKO"},
        {"its exit status", "dir", false, "CFIG313.TKO\nMAPS\n", 1, 25,
         "Exit status 3.  Press a key to return to the map."},
        {"a command on a terminal", "dir", true, "one line\r\n", 1, 2, "one line"},
        {"a shell without a terminal", "", false, "", 0, 1,
         "TEKO was not started from a terminal, so there is no shell to type into here."},
    };
    for (const auto& c : cases) {
        Harness h;
        h.fs().terminal = c.terminal;
        h.fs().shell_output = c.output;
        h.fs().shell_status = 3;
        std::deque<std::string> keys;
        // Each key is a string of its own, so "dir" and Return make four keys ahead of the final
        // x.
        for (char ch : std::string(c.command) + "\r") keys.emplace_back(1, ch);
        keys.emplace_back("x");  // the key that returns to the map
        // Notes the watched row whenever the program asks for a key. The last note is therefore
        // the screen as it stood while waiting for the key that returns to the map.
        WatchingKeyboard kb(h.display, c.row, keys);
        // A second program on the harness's devices, with the watching keyboard in place of the
        // harness's own. The state to look at afterwards is in p, not in h.program().
        Platform platform{h.display, kb, h.com1, h.com2, h.clock, h.speaker, h.fs(), {}};
        Program p(platform);
        command_shell(p);
        EXPECT_EQ(static_cast<int>(h.fs().shell_commands.size()), c.shell_calls) << c.name;
        // Must stop the test when nothing was noted, since back() on an empty vector is undefined.
        ASSERT_FALSE(kb.rows.empty()) << c.name;
        EXPECT_EQ(text::rtrim(kb.rows.back()), c.shown) << c.name;
        EXPECT_FALSE(h.display.in_text_screen()) << c.name << ": back to the graphics screen";
        EXPECT_EQ(p.core.ScreenName, "MAP") << c.name;
        EXPECT_EQ(text::left(h.row(1), 4), " Rng") << c.name << ": the map is drawn again";
    }
    // With a terminal an empty answer is the interactive shell.
    Harness h;
    h.fs().terminal = true;
    h.press(scan::alt_letter('D'));
    h.type("\r");
    poll_keyboard(h.program());
    // An empty command string handed to the shell stands for the interactive one, this time
    // reached through Alt-D and the dispatcher.
    EXPECT_EQ(h.fs().shell_commands, std::vector<std::string>{""});
}

TEST(Configuration, CommandShellOutputWaitsForAKeyPageByPage) {
    Harness h;
    std::string output;
    for (int i = 1; i <= 30; ++i) output += "line " + std::to_string(i) + "\n";
    h.fs().shell_output = output;
    // The first x answers the "more" prompt and the second returns to the map.
    WatchingKeyboard rows25(h.display, 25, {"l", "s", "\r", "x", "x"});
    Platform platform{h.display, rows25, h.com1, h.com2, h.clock, h.speaker, h.fs(), {}};
    Program p(platform);
    command_shell(p);
    std::vector<std::string> prompts;
    // Row 25 is blank while the command is being typed; those notes are left out, so the last two
    // are the page prompt and the exit status.
    for (const auto& r : rows25.rows)
        if (!text::trim(r).empty()) prompts.push_back(text::rtrim(r));
    ASSERT_GE(prompts.size(), 2u);
    EXPECT_EQ(prompts[prompts.size() - 2], "-- more: press a key (Esc skips the rest) --");
    EXPECT_EQ(prompts.back(), "Exit status 0.  Press a key to return to the map.");

    // The keyboard watches one row per run, so the same output is shown once more to look at row
    // 1.
    Harness h2;
    h2.fs().shell_output = output;
    WatchingKeyboard first_row(h2.display, 1, {"l", "s", "\r", "x", "x"});
    Platform platform2{h2.display, first_row, h2.com1, h2.com2, h2.clock, h2.speaker, h2.fs(), {}};
    Program p2(platform2);
    command_shell(p2);
    // Page 1 begins with the command, page 2 with what did not fit.
    std::vector<std::string> firsts;
    for (const auto& r : first_row.rows) firsts.push_back(text::rtrim(r));
    EXPECT_NE(std::find(firsts.begin(), firsts.end(), "> ls"), firsts.end());
    EXPECT_NE(std::find(firsts.begin(), firsts.end(), "line 23"), firsts.end());
}

}  // namespace
