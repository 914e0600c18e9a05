/*
 * Draws the status line, the help pages and the view and resume screens, then reads the text and
 * pixels back to check them. A test makes a Harness, changes its settings or Program, passes the
 * Program to a drawing function and looks at the result through the same Harness. Drawing can also
 * change state, such as the screen's name or a setting, and some checks are on that. Text rows and
 * columns count from 1, pixels from 0.
 */
#include "screens/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "platform/posix/free_memory.h"
#include "screens/help_screens.h"
#include "support/harness.h"

namespace {

TEST(StatusLine, FieldsShowEachSwitch) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer; a setting the case
        // leaves alone keeps the value Harness gives it.
        void (*arrange)(Settings&);
        const char* line;
    } cases[] = {
        {"defaults with a TNC", [](Settings& s) { s.TncPresent = kTrue; },
         "| TNC | XMT | UP | DR | LOG | DF | BCNS | cw | VHF | RELAY                "},
        {"no TNC forces xmt", [](Settings& s) { s.TncPresent = kFalse; },
         "| TNC | xmt | UP | DR | LOG | DF | BCNS | cw | VHF | RELAY                "},
        {"GPS wins over WX",
         [](Settings& s) {
             // Three settings compete for the first field here and GPS is the one shown; HfBand
             // turns VHF into HF, and BeaconsOnly off turns BCNS into othr.
             s.TncPresent = kTrue;
             s.WxStation = kTrue;
             s.GpsOnSensorPort = kTrue;
             s.HfBand = kTrue;
             s.BeaconsOnly = kFalse;
         },
         "| GPS | XMT | UP | DR | LOG | DF | othr | cw | HF  | RELAY                "},
        {"long path is cut",
         [](Settings& s) {
             s.TncPresent = kTrue;
             // The path has 31 characters and the field shows 21, so the text stops after "WIDE3",
             // in the middle of the third hop.
             s.ViaPath = "WIDE1-1,WIDE2-2,WIDE3-3,WIDE4-4";
             s.DfUnit = kTrue;
         },
         "| DF  | XMT | UP | DR | LOG | DF | BCNS | cw | VHF | WIDE1-1,WIDE2-2,WIDE3"},
    };
    for (const auto& c : cases) {
        // A new Harness for each case keeps one case's settings out of the next.
        Harness h;
        c.arrange(h.settings());
        draw_status_line(h.program());
        // Both sides are trimmed, so the blanks that pad a short path are not compared, while the
        // cut of a long one is.
        EXPECT_EQ(text::rtrim(h.row(24)), text::rtrim(c.line)) << c.name;
    }
}

TEST(StatusLine, RedrawClearsTransmitWithoutATnc) {
    Harness h;
    h.settings().TncPresent = kFalse;
    // Transmit starts on although there is no TNC: drawing must change the setting itself, not
    // just show "xmt", and it also resets PanelRefresh.
    h.settings().TransmitEnabled = kTrue;
    h.program().keys.PanelRefresh = kTrue;
    draw_status_line(h.program());
    EXPECT_EQ(h.settings().TransmitEnabled, kFalse);
    EXPECT_EQ(h.program().keys.PanelRefresh, 0);
    // The yellow box under row 24.
    EXPECT_EQ(h.pixel(0, 23 * 14), 14);
    // Text rows are 14 pixels high, so row 24 covers y 322 to 335; this is its bottom right corner
    // and the check before it the top left.
    EXPECT_EQ(h.pixel(639, 24 * 14 - 1), 14);
}

TEST(HelpPages, HCyclesThroughThreePagesAndTheInformationPage) {
    Harness h;
    Program& p = h.program();
    p.core.ScreenName = "MAP";
    const char* expected[] = {"HELP1", "HELP2", "HELP3", "INFO", "HELP1"};
    // All five calls use one Program, since the page to show next depends on the one before; the
    // fifth wraps round to HELP1, whose text is checked below.
    for (const char* name : expected) {
        show_help(p);
        EXPECT_EQ(p.core.ScreenName, name);
    }
    EXPECT_EQ(text::rtrim(h.row_text(1, 3, 20)), " HELP vr 4.00");
    EXPECT_TRUE(h.screen_contains("A - All Bcns"));
    EXPECT_TRUE(h.screen_contains("shftF6 - Get NWS positions on map"));
    // The white frame around the page.
    EXPECT_EQ(h.pixel(638, 200), 15);
    EXPECT_EQ(h.pixel(100, 349), 15);
}

// The prose of the help pages tells what a key does: every sentence that
// names one of these keys says what that key really does.
TEST(HelpPages, TheProseSaysWhatEachKeyItNamesDoes) {
    struct Claim {
        const char* key;
        const char* said_with;  // what every sentence naming the key speaks of
    } claims[] = {
        {"alt-I", "object"},        // adds an object at a typed position
        {"ctrl-F", "own position"},  // the station's own position
        {"alt-A", "object"},        {"ctrl-L", "saved"},  {"INS", "hook"},
        {"DEL", "delete"},          {"ctrl-V", "path"},   {"alt-C", "configuration"},
    };
    void (*pages[])(Program&) = {show_help_page2, show_help_page3, show_info_screen};
    for (auto* page : pages) {
        Harness h;
        page(h.program());
        std::string prose;
        // Trimming each row and adding one blank keeps a sentence that runs over a row's end in
        // one piece, and lets a full stop at the end of a row still count as a sentence end.
        for (int r = 2; r <= 25; ++r) prose += text::rtrim(h.row(r)) + " ";
        // Sentences end at ". " or "; ".
        std::vector<std::string> sentences;
        std::size_t from = 0;
        // The bound is written as i + 1 so that prose[i + 1] stays inside the text. For "a. b" the
        // cut comes at i = 1: "a" is stored and the next sentence starts at 2, with its leading
        // blank.
        for (std::size_t i = 0; i + 1 < prose.size(); ++i)
            if ((prose[i] == '.' || prose[i] == ';') && prose[i + 1] == ' ') {
                sentences.push_back(prose.substr(from, i - from));
                from = i + 1;
            }
        // What follows the last end mark has no mark of its own to cut at, so it is added here.
        sentences.push_back(prose.substr(from));
        for (const auto& c : claims)
            for (const auto& sentence : sentences) {
                if (sentence.find(c.key) == std::string::npos) continue;
                EXPECT_NE(sentence.find(c.said_with), std::string::npos)
                    << h.program().core.ScreenName << ": \"" << sentence << "\" names " << c.key
                    << " but not " << c.said_with;
            }
    }
}

TEST(HelpPages, FreeMemoryShowsWhatThePlatformReports) {
    struct Case {
        // The figure is shown in units of 1024 bytes: 655360 / 1024 gives 640K. With -1 the
        // platform's function is there but returns a negative number, and the label then stands
        // without a figure.
        long long bytes;  // -2: the platform has no figure at all
        const char* shown;
    } cases[] = {{655360, " Free Memory: 640K"},
                 {8LL << 30, " Free Memory: 8388608K"},
                 {-1, " Free Memory:"},
                 {-2, " Free Memory:"}};
    for (const auto& c : cases) {
        Harness h;
        Program& p = h.program();
        // The lambda holds c by reference, which is fine because the page is drawn within the same
        // pass of the loop.
        if (c.bytes != -2) p.io.free_memory = [&c] { return c.bytes; };
        show_help_page1(p);
        EXPECT_EQ(text::rtrim(h.row_text(1, 52, 80)), c.shown) << c.bytes;
    }
    // The station's own figure is a real one.
    EXPECT_GT(available_memory_bytes(), 0);
}

TEST(HelpPages, KeyTableLabelsStandApart) {
    Harness h;
    Program& p = h.program();
    show_help_page1(p);
    // Each label stands whole, with a blank (or the line end) after it, so no
    // column is written over the next one.
    const char* labels[] = {
        "E - Erase Send",       "J - Just 1 Type",       "N - Non-Std TNCs",
        "O - Order Latest",     "T - Txmt now!",         "X - cross fiX",
        "^F - Fix Ur Posn",     "^P - Ping digi path",   "^Q - Query TEKO net",
        "^T - TalkTo TNC/GPS",  "^U - Uplink on/off",    "^X - XMT on/off",
        "alt E - Enter WX rpt", "alt N - NWS WX update", "alt R - Replay Histry",
        "alt U - see map Under"};
    for (const char* label : labels) {
        bool whole = false;
        for (int r = 3; r <= 23 && !whole; ++r) {
            // The added blank gives a label that ends at the row's last column a character after
            // it to compare.
            const std::string row = h.row(r) + " ";
            const std::size_t at = row.find(label);
            // The npos test has to come first, as it keeps the index from being worked out from a
            // failed find.
            whole = at != std::string::npos && row[at + std::string(label).size()] == ' ';
        }
        EXPECT_TRUE(whole) << label;
    }
    // The control keys keep clear of the rule between them and the Alt keys.
    for (int r = 9; r <= 17; ++r) EXPECT_EQ(h.row_text(r, 37, 37), " ") << "row " << r;
    EXPECT_EQ(text::rtrim(h.row_text(8, 1, 60)),
              " CONTROL KEYS    ^O - Other packets  ALTERNATE KEYS");
    // Columns are inclusive, so 18 to 21 are the four characters "^P -".
    EXPECT_EQ(h.row_text(9, 18, 21), "^P -");
}

TEST(StatusScreens, ViewModeAndResumeScreen) {
    Harness h;
    Program& p = h.program();
    view_mode(p);
    EXPECT_EQ(p.settings.RawEcho, kTrue);
    EXPECT_EQ(text::rtrim(h.row(25)),
              "****  VIEW IS ON  ***  TEKO PROCESSING CONTINUES  ***  CANCEL WITH ANY KEY  ****");
    // Drawn over the view screen on the same Program, so rows 1 and 23 must come out right
    // whatever was there before.
    show_resume_screen(p);
    EXPECT_EQ(text::rtrim(h.row(1)), "TEKO HAS RESUMED PROCESSING...");
    EXPECT_EQ(text::rtrim(h.row(23)), "Enter next TEKO command...");
}

}  // namespace
