/*
 * Turns one key or mouse event per call into a command on the shared Program state. poll_keyboard
 * fetches the input and hands a key to dispatch_key, which upper-cases it, applies paging, looks
 * the command up in the tables and runs it. The housekeeping that follows, such as the NETCON
 * warning and the status line redraw, depends on the screen and flags the command left behind. A
 * turn of the mouse wheel re-enters dispatch_key as a paging key, while clicks go straight to the
 * map or list.
 */
#include "station/keyboard_dispatch.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "station/command_shell.h"
#include "core/configuration.h"
#include "station/first_run.h"
#include "core/prompts.h"
#include "platform/keyboard.h"
#include "editing/selection.h"
#include "map/grid.h"
#include "map/map_borders.h"
#include "map/map_cursor.h"
#include "map/map_screen.h"
#include "screens/status_line.h"
#include "sensors/sensor_port.h"
#include "stations/list_screens.h"
#include "tnc/tnc_init.h"
#include "transmit/scheduler.h"

namespace {

void toggle(float& f) { f = flag(!is_set(f)); }
// Only asks for the redraw: dispatch_key draws the status line once after the command returns and
// then clears the flag, so several requests within one key cost one draw.
void refresh_panel(Program& p) { p.keys.PanelRefresh = kTrue; }
// Matches by prefix because several lists share it; apply_paging tells LSW and LSD apart from the
// rest.
bool on_ls_list(const Program& p) { return text::left(p.core.ScreenName, 2) == "LS"; }
bool on_posits(const Program& p) { return p.core.ScreenName == "POSITS"; }

// --- one-character keys ---

void key_enter(Program& p) {
    if (p.core.ScreenName == "MAP") {
        hook_station_at_cursor(p);
    } else if (on_posits(p)) {
        posits_hooked_commands(p);
    } else if (on_ls_list(p)) {
        list_hooked_commands(p);
    }
}

void key_all_beacons(Program& p) {
    if (p.settings.TncDriver == "TNC") show_all_beacons(p);
}

void key_digis(Program& p) {
    move_list_cursor(p, 0);
    show_digis(p);
    refresh_panel(p);
}

void key_tracked(Program& p) {
    // A negative slot means no station is tracked. Slot 0 is a valid one, hence >= 0; the grid
    // squares are shown in either case.
    if (p.tables.TrackedSlot >= 0) {
        p.selection.SelectedSlot = p.tables.TrackedSlot;
        show_selected(p);
    }
    show_grid_squares(p);
}

void key_message_pass(Program& p) {
    message_pass(p);
    draw_message_window(p);
    // dispatch_key stored the key here before the call, and does not write it again afterwards, so
    // it stays empty until the next key.
    p.core.CommandKey.clear();
}

void key_order(Program& p) {
    order_lists(p);
    show_latest(p);
}

void key_compose(Program& p) {
    compose_message(p);
    write_beacon_log_if_full(p);
}

void key_df_display(Program& p) {
    toggle(p.settings.DfDisplay);
    if (is_set(p.settings.DfDisplay)) redraw_df_overlay(p);
    refresh_panel(p);
}

void key_space(Program& p) {
    p.map.JustMode = kFalse;
    p.map.MapBordersShown = kFalse;
    draw_map(p);
}

void key_hash(Program& p) {
    // The Just symbol stays what J chose last (none at first: only marked stations show).
    p.map.JustMode = kTrue;
    draw_map(p);
}

// Key 1: the view given by the map list's first lines.
void key_list_view(Program& p) {
    const MapView& v = p.map.View;
    p.settings.MapCenterLat = v.ListLat;
    p.settings.MapCenterLon = v.ListLon;
    p.settings.MapRange = v.ListRange;
    draw_map(p);
}

// Keys must be entered in upper case, because find_command compares them with the upper-cased key
// and a lower-case entry would never match. If a key stood here twice, the first entry would win.
constexpr std::array kOneCharacterKeys{
    KeyCommand{"\r", key_enter},
    KeyCommand{"A", key_all_beacons},
    KeyCommand{"B", show_beacon_text},
    KeyCommand{"C", draw_status_line},
    KeyCommand{"D", key_digis},
    KeyCommand{"E", erase_message},
    KeyCommand{"F", show_latest},
    KeyCommand{"L", show_latest},
    KeyCommand{"G", key_tracked},
    KeyCommand{"H", show_help},
    KeyCommand{"?", show_help},
    KeyCommand{"I", show_info_screen},
    KeyCommand{"J", choose_just_symbols},
    KeyCommand{"K", remove_oldest_mail},
    KeyCommand{"M", key_message_pass},
    KeyCommand{"N", show_aea_notes},
    KeyCommand{"O", key_order},
    KeyCommand{"P", show_posits},
    KeyCommand{"Q", quit_program},
    KeyCommand{" ", key_space},
    KeyCommand{"#", key_hash},
    KeyCommand{"R", read_mail},
    KeyCommand{"S", key_compose},
    KeyCommand{"T", transmit_pass},
    KeyCommand{"U", silence_alarm},
    KeyCommand{"W", show_when_heard},
    KeyCommand{"X", key_df_display},
    KeyCommand{"+", select_next_station},
    KeyCommand{"-", select_previous_station},
    KeyCommand{"6", cursor_far_right},
    KeyCommand{"4", cursor_far_left},
    KeyCommand{"8", cursor_far_up},
    KeyCommand{"2", cursor_far_down},
    KeyCommand{"1", key_list_view},
};

// --- control keys ---

// A switch that only the status line shows.
template <float Settings::*Switch>
void toggle_shown(Program& p) {
    // The member is a template argument, so each switch gets its own plain function that fits a
    // table entry without any stored data.
    toggle(p.settings.*Switch);
    refresh_panel(p);
}
void key_beam(Program& p) {
    enter_beam_heading(p);
    store_own_reading(p);
}
void key_dead_reckoning(Program& p) {
    toggle(p.settings.DeadReckoning);
    // Redrawn after the toggle, so that the drawing works from the new state.
    redraw_dead_reckoned(p);
    refresh_panel(p);
}
void key_band(Program& p) {
    toggle(p.settings.HfBand);
    // The band is switched first, so that the set-up runs with the new HfBand.
    initialise_tnc(p);
    refresh_panel(p);
}
void key_netcon(Program& p) {
    // Switching on prints nothing here, since dispatch_key shows the warning once this command
    // returns. Switching off must blank the row itself, because from then on dispatch_key leaves
    // it alone.
    toggle(p.keys.NetControl);
    if (!is_set(p.keys.NetControl)) {
        // The whole row: the warning is 80 characters wide.
        p.io.display.locate(24, 1);
        p.io.display.print(text::blanks(80), false);
    }
}
// The same count that open_tnc sets once the TNC has been set up.
void key_query(Program& p) { p.core.QueryRepeats = 2; }
void key_up_flag(Program& p) {
    const std::string& driver = p.settings.TncDriver;
    if (driver != "TNC" && driver != "ModemOff") return;
    toggle(p.settings.UpFlag);
    draw_status_line(p);
}
void key_transmit(Program& p) {
    // Without a TNC there is nothing to transmit through: the switch stays off.
    Settings& s = p.settings;
    s.TransmitEnabled = flag(!is_set(s.TransmitEnabled) && is_set(s.TncPresent));
    refresh_panel(p);
}

// Upper-casing leaves these codes unchanged. Ctrl-M has no entry because it is the same byte as
// Enter, which the one-character table already holds.
constexpr std::array kControlKeys{
    KeyCommand{"\x01", reload_backup},                         // Ctrl-A
    KeyCommand{"\x0C", reload_backup},                         // Ctrl-L
    KeyCommand{"\x02", key_beam},                              // Ctrl-B
    KeyCommand{"\x03", toggle_shown<&Settings::CwAnnounce>},   // Ctrl-C
    KeyCommand{"\x04", key_dead_reckoning},                    // Ctrl-D
    KeyCommand{"\x06", enter_own_position},                    // Ctrl-F
    KeyCommand{"\x07", toggle_shown<&Settings::LogEnabled>},   // Ctrl-G
    KeyCommand{"\x08", key_band},                              // Ctrl-H, Backspace
    KeyCommand{"\x09", initialise_tnc},                        // Ctrl-I, Tab
    KeyCommand{"\x0E", key_netcon},                            // Ctrl-N
    KeyCommand{"\x0F", toggle_shown<&Settings::BeaconsOnly>},  // Ctrl-O
    KeyCommand{"\x10", send_ping},                             // Ctrl-P
    KeyCommand{"\x11", key_query},                             // Ctrl-Q
    KeyCommand{"\x12", draw_range_rings},                      // Ctrl-R
    KeyCommand{"\x13", save_backup},                           // Ctrl-S
    KeyCommand{"\x14", terminal_mode},                         // Ctrl-T
    KeyCommand{"\x15", key_up_flag},                           // Ctrl-U
    KeyCommand{"\x16", edit_via_path},                         // Ctrl-V
    KeyCommand{"\x17", send_wx_query},                         // Ctrl-W
    KeyCommand{"\x18", key_transmit},                          // Ctrl-X
};

// --- extended keys ---

void key_up(Program& p) {
    // Every screen that is not a list moves the map cursor, not just MAP.
    if (on_ls_list(p) || on_posits(p)) {
        move_list_cursor(p, -1);
    } else {
        cursor_up(p);
    }
}
void key_down(Program& p) {
    if (on_ls_list(p) || on_posits(p)) {
        move_list_cursor(p, 1);
    } else {
        cursor_down(p);
    }
}
// End: the centre and range in force at start.
void key_startup_view(Program& p) {
    const MapView& v = p.map.View;
    p.settings.MapCenterLat = v.StartLat;
    p.settings.MapCenterLon = v.StartLon;
    p.settings.MapRange = v.StartRange;
    draw_map(p);
}
void key_kill_old(Program& p) {
    kill_old_beacons(p);
    show_latest(p);
}
void key_clear_lists(Program& p) {
    clear_lists(p);
    show_latest(p);
}
void key_fine_filter(Program& p) {
    toggle(p.settings.FinePositionFilter);
    show_posits(p);
}
void key_nmea_on_tnc(Program& p) {
    // Sets the switch rather than toggling it, so pressing the key again leaves it on.
    p.settings.NmeaOnTncPort = kTrue;
    refresh_panel(p);
}
void key_beeps(Program& p) {
    toggle(p.settings.Quiet);
    p.io.display.locate(4, 1);
    // Quiet is the inverse of what the text says: set means beeps are off. Both texts are 16
    // characters long, so each fully overwrites the other, and the beep confirms by ear that sound
    // is back.
    if (is_set(p.settings.Quiet)) {
        p.io.display.print(" Beeps are  OFF ", false);
    } else {
        p.io.display.print(" Beeps are   ON ", false);
        p.io.speaker.beep();
    }
}
void key_screen_saver(Program& p) { p.settings.ScreenSaver = kTrue; }

// The codes are compared after upper-casing, so an entry from 97 to 122 could never match. The
// paging keys are left out on purpose of this search: an entry for one would run in addition to
// its paging.
constexpr std::array kExtendedKeys{
    ScanCommand{scan::Ins, move_or_edit_selected},
    ScanCommand{scan::Right, cursor_right},
    ScanCommand{scan::Left, cursor_left},
    ScanCommand{scan::Up, key_up},
    ScanCommand{scan::Down, key_down},
    ScanCommand{scan::Del, delete_hooked_station},
    ScanCommand{scan::End, key_startup_view},
    ScanCommand{30, add_station_at_cursor},          // Alt-A
    ScanCommand{48, edit_beacon_text},               // Alt-B
    ScanCommand{46, save_or_delete_configuration},   // Alt-C
    ScanCommand{32, command_shell},                  // Alt-D
    ScanCommand{18, enter_weather_by_hand},          // Alt-E
    ScanCommand{33, map_features_menu},              // Alt-F
    ScanCommand{23, add_station_at_typed_position},  // Alt-I
    ScanCommand{37, key_kill_old},                   // Alt-K
    ScanCommand{50, toggle_map_borders},             // Alt-M
    ScanCommand{49, import_nws_data},                // Alt-N
    ScanCommand{25, key_fine_filter},                // Alt-P
    ScanCommand{19, replay_track_history},           // Alt-R
    ScanCommand{22, swap_previous_map},              // Alt-U
    ScanCommand{47, view_mode},                      // Alt-V
    ScanCommand{38, reload_standard_backup},         // Alt-L
    ScanCommand{17, select_next_weather_station},    // Alt-W
    ScanCommand{31, ask_sensor_periods},             // Alt-S
    ScanCommand{44, key_clear_lists},                // Alt-Z
    ScanCommand{scan::ShiftF1, setup_wide_digipeater},
    ScanCommand{scan::ShiftF2, key_nmea_on_tnc},
    ScanCommand{scan::ShiftF4, key_beeps},
    ScanCommand{scan::ShiftF5, key_screen_saver},
    ScanCommand{scan::ShiftF6, import_nws_positions},
    ScanCommand{scan::F1, show_quick_reference},
    ScanCommand{scan::F3, show_smaller_map_borders},
    ScanCommand{scan::F4, show_larger_map_borders},
};

// Equals the size of the step that paging_factor sets; change the two together.
constexpr int kListPage = 16;

// Pages the list shown, or zooms the map by the factor.
void apply_paging(Program& p, float factor) {
    // On a list the factor is ignored and only ListStep counts, so Home, whose factor is 1, still
    // pages by the last step.
    KeyState& k = p.keys;
    if (on_ls_list(p)) {
        // The list's own page rule steps back from past the end; the bound here
        // only keeps the first line within one page of the table.
        k.ListFirst = std::clamp(k.ListFirst + k.ListStep, 0, p.settings.MaxLatest + kListPage);
        if (p.core.ScreenName == "LSW") {
            show_when_heard(p);
        } else if (p.core.ScreenName == "LSD") {
            show_digis(p);
        } else {
            show_latest(p);
        }
    } else if (on_posits(p)) {
        // With MaxPosits at 80, as create_tables sets it, the first line stays within 0 to 96: 8 -
        // 16 gives 0, and 90 + 16 gives 96.
        k.PositsFirst = std::clamp(k.PositsFirst + k.ListStep, 0, p.settings.MaxPosits + kListPage);
        show_posits(p);
    } else {
        // A range of 64 becomes 32 with PgDn and 128 with PgUp. Home multiplies by 1, so it only
        // recentres.
        p.settings.MapRange *= factor;
        recentre_on_cursor(p);
    }
}

// Shown after every key while NETCON is on: this station then sends every object.
void show_netcon_warning(Program& p) {
    Display& d = p.io.display;
    d.locate(24, 1);
    d.print("***  CAUTION !  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  ***",
            false);
    d.box(0, row_line(p, 23), d.width() - 1, row_line(p, 24) - 1, 12);
}

unsigned char scan_character(std::string_view key) {
    // An extended key is a NUL followed by its scan character: NUL and 30 (Alt-A) give 30.
    // Anything else gives 0, and the size test comes first so that an empty key is never indexed.
    // The cast keeps codes above 127 positive.
    return key.size() == 2 && key[0] == '\0' ? static_cast<unsigned char>(key[1]) : 0;
}

}  // namespace

// The spans refer to constant arrays with static lifetime, so callers may keep them.
std::span<const KeyCommand> one_character_keys() { return kOneCharacterKeys; }
std::span<const KeyCommand> control_keys() { return kControlKeys; }
std::span<const ScanCommand> extended_keys() { return kExtendedKeys; }

Command find_command(std::string_view key) {
    // Upper-cases for itself, so callers may pass a raw key: "a" becomes "A" and finds
    // key_all_beacons.
    const std::string k = text::upper(key);
    if (k.size() == 1) {
        for (auto table : {one_character_keys(), control_keys()}) {
            for (const KeyCommand& entry : table) {
                if (entry.key == k) return entry.run;
            }
        }
        return nullptr;
    }
    // An empty key, or a longer one that is not NUL plus a scan character, yields 0 here and so
    // finds no command.
    const unsigned char scan = scan_character(k);
    if (scan == 0) return nullptr;
    for (const ScanCommand& entry : extended_keys()) {
        if (entry.scan == scan) return entry.run;
    }
    return nullptr;
}

float paging_factor(Program& p, unsigned char scan) {
    switch (scan) {
        case scan::PgUp:
            // The step is stored whatever screen is shown, so PgUp pressed on the map also decides
            // which way Home pages a list later.
            p.keys.ListStep = -16;
            return 2.0f;
        case scan::PgDn:
            p.keys.ListStep = 16;
            return 0.5f;
        case scan::CtrlPgUp:
            return 8.0f;
        // In the PC's codes Ctrl-PgDn is 118, and 118 - 32 = 86 is Shift-F3.
        case scan::ShiftF3:  // also Ctrl-PgDn, whose scan code upper-cases to this one
            return 0.125f;
        case scan::Home:
            return 1.0f;
        // Zero means "not a paging key", which is why Home has to return 1 although it changes no
        // range.
        default:
            return 0.0f;
    }
}

void dispatch_key(Program& p, std::string_view raw_key) {
    // Cleared before the command runs, so a command that switches it on is not undone here.
    p.settings.RawEcho = kFalse;
    // The whole key is upper-cased, the scan character of an extended key
    // included: scan codes 97 to 122 arrive 32 lower (Ctrl-PgDn acts as Shift-F3).
    const std::string key = text::upper(raw_key);
    p.core.CommandKey = key;
    const unsigned char scan = scan_character(key);

    if (scan != 0) {
        const float factor = paging_factor(p, scan);
        if (factor != 0.0f) apply_paging(p, factor);
    }
    // find_command returns nullptr for the paging keys handled above, so they do nothing further
    // here.
    if (const Command run = find_command(key)) run(p);

    // Read after the command, so time spent inside it does not count; loop_rest_ms measures the
    // status box delay from this moment.
    p.core.LastKeyTime = p.io.clock.seconds();
    if (is_set(p.keys.NetControl)) show_netcon_warning(p);
    // Tests the screen the command left, so the very key that leaves the map already drops the
    // hooked station and the Just mode.
    if (p.core.ScreenName != "MAP") {
        p.selection.Hooked = kFalse;
        p.map.JustMode = kFalse;
    }
    if (is_set(p.keys.PanelRefresh)) {
        draw_status_line(p);
        p.keys.PanelRefresh = kFalse;
    }
    // Up, Down and F1 leave the quick reference up; every other key ends it, ordinary ones
    // included, since their scan is 0.
    if (scan != scan::Up && scan != scan::Down && scan != scan::F1) end_quick_reference(p);
}

void dispatch_mouse(Program& p, const MouseEvent& event) {
    const bool on_map = p.core.ScreenName == "MAP";
    const bool on_list = on_ls_list(p) || on_posits(p);
    if (!on_map && !on_list) return;
    if (event.kind != MouseEvent::Kind::Click) {
        // Any kind other than a click or WheelUp counts as wheel down. Comparing up with on_map
        // then picks the key: up on the map gives PgDn, down on the map PgUp, up on a list PgUp,
        // down on a list PgDn.
        const bool up = event.kind == MouseEvent::Kind::WheelUp;
        // Up brings the map closer (PgDn halves the range) and the list's
        // earlier rows back (PgUp).
        dispatch_key(p, extended_key(up == on_map ? scan::PgDn : scan::PgUp));
        return;
    }
    // A click bypasses dispatch_key, so it has to record its own time.
    p.core.LastKeyTime = p.io.clock.seconds();
    if (on_map) {
        click_on_map(p, event.x, event.y);
    } else {
        click_on_list(p, event.y);
    }
}

void poll_keyboard(Program& p) {
    const std::string key = p.io.keyboard.inkey();
    show_pending_status(p);  // prints the status box once keys stop coming
    // A key takes precedence: the mouse is not asked in that pass, and its event is left for a
    // later one.
    if (!key.empty()) {
        dispatch_key(p, key);
        return;
    }
    MouseEvent event;
    if (p.io.keyboard.take_mouse(event)) dispatch_mouse(p, event);
}
