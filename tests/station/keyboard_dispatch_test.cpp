// The key tables: which key reaches which command, the toggles, the paging
// keys, the upper-casing rule and the steps after every key.
#include "station/keyboard_dispatch.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/text.h"
#include "station/command_shell.h"
#include "core/configuration.h"
#include "station/first_run.h"
#include "support/harness.h"
#include "map/grid.h"
#include "map/map_borders.h"
#include "map/map_cursor.h"
#include "screens/status_line.h"
#include "tnc/tnc_init.h"
#include "transmit/scheduler.h"

namespace {

// Maps a capital letter to its control code: 'C' - 'A' + 1 is 3. Ctrl-I is therefore the same key
// as Tab, and Ctrl-H the same as Backspace.
std::string ctrl(char letter) { return std::string(1, static_cast<char>(letter - 'A' + 1)); }
// Extended keys are strings of two characters with the scan code in the second, which is how the
// tests tell them from typed characters.
std::string alt(char letter) { return extended_key(scan::alt_letter(letter)); }

// Hands the key straight to the dispatcher without going through the keyboard queue. Commands that
// ask questions still read their answers from the queue.
void key(Harness& h, const std::string& k) { dispatch_key(h.program(), k); }

// A key as a failure message names it.
std::string describe(const std::string& k) {
    // The cast keeps codes above 127 positive where char is signed, so 200 is named as 200 and not
    // as -56.
    if (k.size() == 2) return "scan " + std::to_string(static_cast<unsigned char>(k[1]));
    const auto c = static_cast<unsigned char>(k[0]);
    // Undoes ctrl(): code 3 becomes 'C' again, and Return, code 13, is named Ctrl-M.
    if (c < 32) return "Ctrl-" + std::string(1, static_cast<char>(c + 'A' - 1));
    return "\"" + k + "\"";
}

// Compares the command functions that the lookup returns; none of them is run, so no harness is
// needed.
TEST(KeyboardDispatch, KeysReachTheirCommands) {
    struct Case {
        std::string key;
        Command command;
    };
    // Several keys share a command, such as F and L or Ctrl-A and Ctrl-L, so both keys of such a
    // pair are listed to keep either from being lost.
    const Case cases[] = {
        {"I", show_info_screen},
        {"i", show_info_screen},  // lower case acts like capitals
        {"H", show_help},
        {"?", show_help},
        {"F", show_latest},
        {"L", show_latest},
        {"P", show_posits},
        {"W", show_when_heard},
        {"6", cursor_far_right},
        {"4", cursor_far_left},
        {"8", cursor_far_up},
        {"2", cursor_far_down},
        {ctrl('I'), initialise_tnc},
        {ctrl('R'), draw_range_rings},
        {ctrl('A'), reload_backup},
        {ctrl('L'), reload_backup},
        {alt('C'), save_or_delete_configuration},
        {alt('D'), command_shell},
        {alt('S'), ask_sensor_periods},
        {alt('M'), toggle_map_borders},
        {extended_key(scan::F1), show_quick_reference},
        {extended_key(scan::F3), show_smaller_map_borders},
        {extended_key(scan::F4), show_larger_map_borders},
        {extended_key(scan::Right), cursor_right},
        {extended_key(scan::Left), cursor_left},
        {extended_key(scan::Del), delete_hooked_station},
        // Scan codes 97-122 are upper-cased with the rest of the key.
        {extended_key(scan::CtrlLeft), delete_hooked_station},
        {extended_key(104), find_command(extended_key(scan::Up))},  // Alt-F1 acts as Up
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_command(c.key), c.command) << describe(c.key);
    }
}

// Every key of the command tables has an entry; where the table entry is the
// command itself, it is that command.
TEST(KeyboardDispatch, EveryListedKeyHasItsEntry) {
    struct Case {
        std::string key;
        Command command;  // nullptr: a small step of the dispatcher's own, any entry
    };
    const Case cases[] = {
        // one-character keys
        {"\r", nullptr},
        {"A", nullptr},
        {"B", show_beacon_text},
        {"C", draw_status_line},
        {"D", nullptr},
        {"E", erase_message},
        {"G", nullptr},
        {"J", choose_just_symbols},
        {"K", remove_oldest_mail},
        {"M", nullptr},
        {"N", show_aea_notes},
        {"O", nullptr},
        {"Q", quit_program},
        {" ", nullptr},
        {"#", nullptr},
        {"R", read_mail},
        {"S", nullptr},
        {"T", transmit_pass},
        {"U", silence_alarm},
        {"X", nullptr},
        {"+", select_next_station},
        {"-", select_previous_station},
        {"1", nullptr},
        // control keys
        {ctrl('B'), nullptr},
        {ctrl('C'), nullptr},
        {ctrl('D'), nullptr},
        {ctrl('F'), enter_own_position},
        {ctrl('G'), nullptr},
        {ctrl('H'), nullptr},
        {ctrl('N'), nullptr},
        {ctrl('O'), nullptr},
        {ctrl('P'), send_ping},
        {ctrl('Q'), nullptr},
        {ctrl('S'), save_backup},
        {ctrl('T'), terminal_mode},
        {ctrl('U'), nullptr},
        {ctrl('V'), edit_via_path},
        {ctrl('W'), send_wx_query},
        {ctrl('X'), nullptr},
        // extended keys
        {extended_key(scan::Ins), move_or_edit_selected},
        {extended_key(scan::Up), nullptr},
        {extended_key(scan::Down), nullptr},
        {extended_key(scan::End), nullptr},
        {alt('A'), add_station_at_cursor},
        {alt('B'), edit_beacon_text},
        {alt('E'), enter_weather_by_hand},
        {alt('F'), map_features_menu},
        {alt('I'), add_station_at_typed_position},
        {alt('K'), nullptr},
        {alt('N'), import_nws_data},
        {alt('P'), nullptr},
        {alt('R'), replay_track_history},
        {alt('U'), swap_previous_map},
        {alt('V'), view_mode},
        {alt('L'), reload_standard_backup},
        {alt('W'), select_next_weather_station},
        {alt('Z'), nullptr},
        {extended_key(scan::ShiftF1), setup_wide_digipeater},
        {extended_key(scan::ShiftF2), nullptr},
        {extended_key(scan::ShiftF4), nullptr},
        {extended_key(scan::ShiftF5), nullptr},
        {extended_key(scan::ShiftF6), import_nws_positions},
    };
    for (const Case& c : cases) {
        const Command found = find_command(c.key);
        EXPECT_NE(found, nullptr) << describe(c.key);
        // Rows without a named command only prove that the key has an entry. What many of those
        // keys do is covered by the toggle and switch tests further down.
        if (c.command) {
            EXPECT_EQ(found, c.command) << describe(c.key);
        }
    }
}

// Keys without an entry must leave no trace: the screen, the settings and the speaker are compared
// before and after pressing them. PgUp and Home belong in the lookup part, because paging is
// handled outside the command table.
TEST(KeyboardDispatch, KeysWithoutAnEntryReachNothing) {
    const std::string keys[] = {"Z",
                                "V",
                                "Y",
                                "!",
                                "0",
                                ctrl('E'),
                                ctrl('K'),
                                alt('Q'),
                                alt('T'),
                                extended_key(scan::F2),
                                extended_key(scan::PgUp),
                                extended_key(scan::Home),
                                extended_key(200)};
    for (const std::string& k : keys) {
        EXPECT_EQ(find_command(k), nullptr) << describe(k);
    }
    Harness h;
    h.core().ScreenName = "MAP";
    const std::string before = h.screen();
    // The lines of the configuration serve as a snapshot of the settings, so one comparison covers
    // them together.
    const auto settings_before = configuration_lines(h.program());
    for (const std::string& k : keys) {
        // These two are left out of the pressing part, since on the map they would zoom or redraw
        // and so change what is compared.
        if (k.size() == 2 && (k[1] == scan::PgUp || k[1] == scan::Home)) continue;  // they page
        key(h, k);
    }
    EXPECT_EQ(h.screen(), before) << "nothing said";
    EXPECT_EQ(configuration_lines(h.program()), settings_before);
    EXPECT_TRUE(h.tones().empty());
}

struct Toggle {
    const char* name;
    std::string key;
    // A function and not a member pointer, because the flags live in different parts of the
    // program: settings, keys and map.
    float& (*field)(Program&);
};

const Toggle kToggles[] = {
    {"Ctrl-C CW", ctrl('C'), [](Program& p) -> float& { return p.settings.CwAnnounce; }},
    {"Ctrl-D DR", ctrl('D'), [](Program& p) -> float& { return p.settings.DeadReckoning; }},
    {"Ctrl-G LOG", ctrl('G'), [](Program& p) -> float& { return p.settings.LogEnabled; }},
    {"Ctrl-H HF", ctrl('H'), [](Program& p) -> float& { return p.settings.HfBand; }},
    {"Ctrl-O other packets", ctrl('O'),
     [](Program& p) -> float& { return p.settings.BeaconsOnly; }},
    {"Ctrl-X XMT", ctrl('X'), [](Program& p) -> float& { return p.settings.TransmitEnabled; }},
    {"Ctrl-U UP", ctrl('U'), [](Program& p) -> float& { return p.settings.UpFlag; }},
    {"Ctrl-N NETCON", ctrl('N'), [](Program& p) -> float& { return p.keys.NetControl; }},
    {"X DF", "X", [](Program& p) -> float& { return p.settings.DfDisplay; }},
    {"x DF", "x", [](Program& p) -> float& { return p.settings.DfDisplay; }},
    {"Alt-P fine filter", alt('P'),
     [](Program& p) -> float& { return p.settings.FinePositionFilter; }},
    {"Alt-M borders", alt('M'), [](Program& p) -> float& { return p.map.MapBordersShown; }},
    {"Shift-F4 quiet", extended_key(scan::ShiftF4),
     [](Program& p) -> float& { return p.settings.Quiet; }},
};

// Two presses are needed: the first shows that the flag changes, the second that the key is a true
// toggle and not a switch that only sets one value.
TEST(KeyboardDispatch, EachToggleKeyFlipsItsFlag) {
    for (const Toggle& t : kToggles) {
        Harness h;
        // Without a TNC, Ctrl-X leaves transmitting off, and its row would fail on the way on.
        h.settings().TncPresent = kTrue;
        Program& p = h.program();
        // The starting value is read and not assumed, because some flags start on and others off.
        const float start = t.field(p);
        key(h, t.key);
        EXPECT_EQ(t.field(p), flag(!is_set(start))) << t.name;
        key(h, t.key);
        EXPECT_EQ(t.field(p), start) << t.name << " again";
    }
}

TEST(KeyboardDispatch, SwitchesThatOnlyTurnOn) {
    Harness h;
    Settings& s = h.settings();
    // The second round proves that these keys set and do not toggle: a toggle would be off again.
    // The repeat count must also stay at 2 and not grow with the second Ctrl-Q.
    for (int i = 0; i < 2; ++i) {
        key(h, extended_key(scan::ShiftF2));
        key(h, extended_key(scan::ShiftF5));
        key(h, ctrl('Q'));
        EXPECT_EQ(s.NmeaOnTncPort, kTrue);
        EXPECT_EQ(s.ScreenSaver, kTrue);
        EXPECT_EQ(h.core().QueryRepeats, 2);
    }
}

// Ctrl-X is pressed twice so that a hidden flip would show: after one of the two presses the flag
// would be on.
TEST(KeyboardDispatch, TransmitStaysOffWithoutATnc) {
    Harness h;
    h.settings().TncPresent = kFalse;
    key(h, ctrl('X'));
    EXPECT_EQ(h.settings().TransmitEnabled, kFalse);
    key(h, ctrl('X'));
    EXPECT_EQ(h.settings().TransmitEnabled, kFalse);
}

TEST(KeyboardDispatch, UpFlagOnlyForTheTncDrivers) {
    struct Case {
        const char* driver;
        float after;
    };
    // The flag starts on. Ctrl-U turns it off for the drivers "TNC" and "ModemOff"; with "KISS" or
    // an empty name the key leaves it as it was.
    const Case cases[] = {{"TNC", kFalse}, {"ModemOff", kFalse}, {"KISS", kTrue}, {"", kTrue}};
    for (const Case& c : cases) {
        Harness h;
        h.settings().TncDriver = c.driver;
        key(h, ctrl('U'));
        EXPECT_EQ(h.settings().UpFlag, c.after) << c.driver;
    }
}

// The message appears both ways, but only turning the beeps back on makes a sound. The tone count
// of 1 at the end covers both presses.
TEST(KeyboardDispatch, BeepSwitchSaysWhichWay) {
    Harness h;
    key(h, extended_key(scan::ShiftF4));
    // The state is right-aligned in three characters, so OFF and ON fill the same 16 columns and
    // the second message fully covers the first.
    EXPECT_EQ(h.row_text(4, 1, 16), " Beeps are  OFF ");
    EXPECT_TRUE(h.tones().empty());
    key(h, extended_key(scan::ShiftF4));
    EXPECT_EQ(h.row_text(4, 1, 16), " Beeps are   ON ");
    EXPECT_EQ(h.tones().size(), 1u);
}

TEST(KeyboardDispatch, NetconWarnsAfterEveryKeyUntilItIsOff) {
    const std::string warning =
        "***  CAUTION !  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  ***";
    Harness h;
    key(h, ctrl('N'));
    EXPECT_EQ(h.row(24), warning);
    // 322 is 23 × 14 and 335 is 24 × 14 - 1, so with text rows 14 pixels high these points are
    // opposite corners of row 24. Together they show that the colour reaches across the whole row.
    EXPECT_EQ(h.pixel(0, 322), 12);
    EXPECT_EQ(h.pixel(639, 335), 12);
    // Row 24 is overwritten first; otherwise the old warning would still stand there and the check
    // would pass without a new one being printed.
    h.display.locate(24, 1);
    h.display.print(std::string(80, 'x'), false);
    key(h, "Z");
    EXPECT_EQ(h.row(24), warning) << "shown again after a key that does nothing";
    key(h, ctrl('N'));
    EXPECT_EQ(text::rtrim(h.row(24)), "") << "off: row 24 blanked";
}

TEST(KeyboardDispatch, PagingKeysZoomTheMapOrPageTheLists) {
    struct Case {
        const char* name;
        const char* screen;
        // Pressed in this order within one harness, so a later key can depend on the step that an
        // earlier one left behind.
        std::vector<unsigned char> scans;
        float range;       // MapRange after, starting from 64
        int list_first;    // ListFirst after, starting from 32
        int posits_first;  // PositsFirst after, starting from 32
    };
    // On the map PgUp doubles the range and PgDn halves it, while the fast keys use a factor of 8:
    // 64 becomes 512 or 8. Lists move by 16 lines, and Home and the Ctrl keys repeat the last
    // step, which is zero before any PgUp or PgDn. For the LATEST list of 60, two PgDn go from 32
    // to 48 to 64, which is past the end, so the result is 48. For 80 posits, 96 is stepped back
    // to 80.
    const Case cases[] = {
        {"PgUp zooms out", "MAP", {scan::PgUp}, 128, 32, 32},
        {"PgDn zooms in", "MAP", {scan::PgDn}, 32, 32, 32},
        {"Ctrl-PgUp", "MAP", {scan::CtrlPgUp}, 512, 32, 32},
        {"Shift-F3", "MAP", {scan::ShiftF3}, 8, 32, 32},
        {"Ctrl-PgDn upper-cases to Shift-F3", "MAP", {scan::CtrlPgDn}, 8, 32, 32},
        {"Alt-F2 upper-cases to PgUp", "MAP", {105}, 128, 32, 32},
        {"Home only redraws", "MAP", {scan::Home}, 64, 32, 32},
        {"any other screen zooms too", "OTHR", {scan::PgUp}, 128, 32, 32},
        {"PgUp on the LATEST list", "LSL", {scan::PgUp}, 64, 16, 32},
        {"PgDn on the When-heard list", "LSW", {scan::PgDn}, 64, 48, 32},
        {"PgUp on the POSITS list", "POSITS", {scan::PgUp}, 64, 32, 16},
        {"Ctrl-PgUp before any PgUp or PgDn", "LSD", {scan::CtrlPgUp}, 64, 32, 32},
        {"Home repeats the last step", "LSL", {scan::PgUp, scan::Home}, 64, 0, 32},
        {"Ctrl-PgDn repeats the last step", "POSITS", {scan::PgUp, scan::CtrlPgDn}, 64, 32, 0},
        {"paging stops at the first line", "LSL", {scan::PgUp, scan::PgUp, scan::PgUp}, 64, 0, 32},
        {"paging past the end of the LATEST list steps back one page",
         "LSL",
         {scan::PgDn, scan::PgDn},
         64,
         48,
         32},
        {"paging past the end of the POSITS list steps back one page",
         "POSITS",
         {scan::PgDn, scan::PgDn, scan::PgDn, scan::PgDn},
         64,
         32,
         80},
    };
    for (const Case& c : cases) {
        Harness h;
        Program& p = h.program();
        p.settings.MapRange = 64;
        // The two list positions start equal, so a key that moves the wrong list is noticed: one
        // must change while the other stays at 32.
        p.keys.ListFirst = 32;
        p.keys.PositsFirst = 32;
        p.tables.LatestCount = 60;  // full tables, so no page is cut short
        p.tables.PositCount = 80;
        for (unsigned char s : c.scans) {
            p.core.ScreenName = c.screen;  // a redraw may rename the screen; the case keeps it
            key(h, extended_key(s));
        }
        EXPECT_EQ(p.settings.MapRange, c.range) << c.name;
        EXPECT_EQ(p.keys.ListFirst, c.list_first) << c.name;
        EXPECT_EQ(p.keys.PositsFirst, c.posits_first) << c.name;
    }
}

TEST(KeyboardDispatch, EveryKeyEndsRawEchoAndIsRemembered) {
    struct Case {
        std::string key;
        std::string command_key;
    };
    // The key is remembered in its upper-cased form. That applies to scan codes too: Ctrl-PgDn is
    // 118, and 118 - 32 gives the 86 expected here.
    const Case cases[] = {
        {"w", "W"}, {"z", "Z"}, {extended_key(scan::CtrlPgDn), extended_key(86)},
        {"m", ""},  // the message pass clears it once it ran
        {"t", ""},  // and so does the transmit pass
    };
    for (const Case& c : cases) {
        Harness h;
        h.settings().RawEcho = kTrue;
        // Moves the clock away from its starting time, so that the last-key time can match only if
        // the key press really set it.
        h.advance(42);
        key(h, c.key);
        EXPECT_EQ(h.settings().RawEcho, kFalse) << c.command_key;
        EXPECT_EQ(h.core().CommandKey, c.command_key);
        EXPECT_EQ(h.core().LastKeyTime, h.now());
    }
}

// Uses Z, a key without a command, so that only the steps run after every key can change the
// flags. The screen name at that moment decides: MAP keeps just mode and the hook, while a list
// screen drops both.
TEST(KeyboardDispatch, LeavingTheMapEndsJustModeAndTheHook) {
    Harness h;
    Program& p = h.program();
    p.map.JustMode = kTrue;
    p.selection.Hooked = kTrue;
    p.core.ScreenName = "MAP";
    key(h, "Z");
    EXPECT_EQ(p.map.JustMode, kTrue) << "still on the map";
    EXPECT_EQ(p.selection.Hooked, kTrue) << "still on the map";
    p.core.ScreenName = "LSL";
    key(h, "Z");
    EXPECT_EQ(p.map.JustMode, kFalse);
    EXPECT_EQ(p.selection.Hooked, kFalse);
}

TEST(KeyboardDispatch, SpaceAndHashSetJustModeAndBorders) {
    Harness h;
    Program& p = h.program();
    // Switched on beforehand, so that the space key has something to clear; it ends just mode and
    // hides the borders in one press.
    p.map.MapBordersShown = kTrue;
    key(h, "#");
    EXPECT_EQ(p.map.JustMode, kTrue);
    key(h, " ");
    EXPECT_EQ(p.map.JustMode, kFalse);
    EXPECT_EQ(p.map.MapBordersShown, kFalse);
}

TEST(KeyboardDispatch, PollTakesOneKeyAndNothingWithoutOne) {
    Harness h;
    poll_keyboard(h.program());
    EXPECT_EQ(h.core().CommandKey, "");
    // Two equal keys are queued on purpose. If one poll took both, the flag would flip twice and
    // end up off, so its being on shows that a single key was handled.
    h.type(ctrl('C') + ctrl('C'));
    poll_keyboard(h.program());
    EXPECT_EQ(h.settings().CwAnnounce, kTrue);
    EXPECT_EQ(h.keyboard.pending(), 1u);
}

TEST(KeyboardDispatch, KeysTypedIntoAPromptBelongToThePrompt) {
    Harness h;
    // Alt-S starts the sensor period questions, which read their answers from the same queue
    // inside this one poll. The dispatcher therefore never sees the X.
    h.press(scan::alt_letter('S'));
    h.type("\r");   // refresh period
    h.type("X\r");  // transmit period: the X is an answer, not the DF toggle
    poll_keyboard(h.program());
    EXPECT_EQ(h.keyboard.pending(), 0u);
    // The DF display starts on, so an X taken as a command would have turned it off.
    EXPECT_EQ(h.settings().DfDisplay, kTrue);
}

}  // namespace

namespace {
TEST(KeyboardDispatch, ZoomingFarOutAndInStaysOnTheMap) {
    Harness h;
    h.start_up();
    // Each press multiplies the range by 8. Unlimited, 60 presses would be a factor of 2 to the
    // power 180, beyond the largest float of about 2 to the power 128, and the range would become
    // infinite.
    for (int i = 0; i < 60; ++i) key(h, extended_key(scan::CtrlPgUp));
    EXPECT_TRUE(std::isfinite(h.settings().MapRange));
    // Twice as many presses as on the way out, each dividing by 8. Without a lower limit the range
    // would underflow to exactly zero, which is why the check is for a value above it.
    for (int i = 0; i < 120; ++i) key(h, extended_key(scan::ShiftF3));
    EXPECT_GT(h.settings().MapRange, 0.0f);
}
}  // namespace
