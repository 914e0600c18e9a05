// The cursor, the hook and the selected station.
#include "editing/selection.h"

#include <cmath>
#include <string>

#include "base/text.h"
#include "core/commands.h"
#include "core/prompts.h"
#include "map/map_cursor.h"
#include "map/map_screen.h"
#include "map/plotting.h"
#include "map/projection.h"
#include "packets/position_text.h"
#include "sensors/weather.h"
#include "stations/tables.h"

namespace {

// In pixels. Drawing and erasing share it, as the erasing circle must cover the drawn one exactly.
constexpr int kHookRadius = 20;

// True for slots 0 to PositCount within the array. It also serves as the end condition of the
// searches, which run upward from a slot.
bool valid_posit(const Program& p, int slot) {
    return slot >= 0 && slot <= p.tables.PositCount && slot <= kMaxPosits;
}

const std::string& posit(const Program& p, int slot) { return slot_of(p.tables.PositList, slot); }

// Green for a station, light blue for a live weather station, yellow when hooked.
int selection_colour(const Program& p, const std::string& record) {
    // The hook is tested first, so a hooked weather station is yellow too.
    if (is_set(p.selection.Hooked)) return 14;
    return text::at(record, 44) == '_' && text::at(record, 34) != '_' ? 9 : 10;
}

// Erases by drawing the same circle in colour 0 at the remembered place. The flag keeps a second
// call from painting over the map.
void erase_hook_circle(Program& p) {
    SelectionState& s = p.selection;
    if (!s.HookCircleDrawn) return;
    p.io.display.circle(pixel(s.HookCircleX), pixel(s.HookCircleY), kHookRadius, 0);
    s.HookCircleDrawn = false;
}

// Remembers where the circle was drawn, since the cursor may have moved by the time it is erased.
// A circle still on the screen must be erased first, because only one place is kept.
void draw_hook_circle(Program& p, float x, float y, int colour) {
    SelectionState& s = p.selection;
    p.io.display.circle(pixel(x), pixel(y), kHookRadius, colour);
    s.HookCircleX = x;
    s.HookCircleY = y;
    s.HookCircleDrawn = true;
}

void print_at(Program& p, int row, int col, std::string_view s) {
    p.io.display.locate(row, col);
    p.io.display.print(s, false);
}

// Rows 22 to 25 for the selected station.
void show_selected_rows(Program& p, const std::string& record, int colour) {
    Display& d = p.io.display;
    const bool hooked = is_set(p.selection.Hooked);
    print_at(p, 22, 1, std::string(hooked ? "Hooked " : "Cursr@ ") + text::left(record, 9));
    d.box(0, row_line(p, 21), 128, row_line(p, 22), colour);
    // The 4 characters of the label and 76 of the record, from column 18 on, fill the 80 columns.
    print_at(p, 23, 1, text::pad("Pos:" + text::mid(record, 18, 76), 80));
    const int latest = find_latest(p, text::left(record, 9));
    p.selection.SelectedLatestSlot = latest;
    if (latest >= 0)
        print_at(p, 24, 1,
                 text::pad("Bcn:" + text::mid(slot_of(p.tables.LatestList, latest), 18, 75), 80));
    d.box(0, row_line(p, 22), 639, row_line(p, 24) - 1, colour);
    if (hooked)
        show_prompt_row(
            p, "*****|  Move cursor then INS key to re-position   |   DEL key to delete  |*****",
            14);
    d.present();
}

// The decoded position of a slot, degrees.
GeoPosition position_of(const Program& p, int slot) { return text_to_position(posit(p, slot)); }

void step(Program& p, int by) {
    SelectionState& s = p.selection;
    // StepSlot is kept apart from SelectedSlot, so stepping goes on from its own last place even
    // when another station was hooked or edited in between.
    s.StepSlot = step_slot(s.StepSlot, by, p.tables.PositCount);
    s.SelectedSlot = s.StepSlot;
    const std::string& record = posit(p, s.SelectedSlot);
    const GeoPosition at = text_to_position(record);
    // A zero in either coordinate counts as no valid position here. The station is already
    // selected by then, but the cursor and the hook stay as they were.
    if (at.latitude == 0 || at.longitude == 0) {
        show_prompt_row(
            p,
            " *** Next station, " + text::left(record, 9) + "has invalid position report.   *** ",
            11);
        return;
    }
    // Let go before the cursor is placed, so that the rows show "Cursr@" and the station's own
    // colour.
    s.Hooked = kFalse;
    s.HookedSlot = -1;
    place_cursor_on_selected(p);
    if (in_view(p, at.latitude, at.longitude)) return;
    show_prompt_row(p,
                    "*****|  THIS STATION " + text::pad(text::left(record, 9), 9) +
                        "IS OFF SCREEN.  REDRAW MAP (CR=N or Y)?  |*****",
                    11);
    // Any answer but "Y", no key included, leaves the map where it is.
    if (get_key_timed(p) == "Y") {
        show_selected(p);
    } else {
        clear_prompt_row(p);
    }
}

}  // namespace

void show_prompt_row(Program& p, std::string_view message, int colour, int right) {
    Display& d = p.io.display;
    // Padded to 80 columns so that nothing of a longer message before it remains.
    print_at(p, 25, 1, text::pad(message, 80));
    d.box(0, row_line(p, 24), right, row_line(p, 25) - 1, colour);
    d.present();
}

// Does not present the screen itself; unhook, for one, calls present() after it.
void clear_prompt_row(Program& p) { print_at(p, 25, 1, text::blanks(80)); }

int hook_search(const Program& p) {
    // The reach grows with the map's range: at a range of 100 it is 0.08 degrees each way.
    const float tolerance = p.settings.MapRange * 0.0008f;
    const float lat = p.selection.CursorLat, lon = p.selection.CursorLon;
    // The first match in slot order is taken, not the nearest, so slot 0 wins over a station close
    // by.
    for (int i = 0; valid_posit(p, i); ++i) {
        const GeoPosition at = text_to_position(posit(p, i));
        if (std::fabs(at.latitude - lat) < tolerance && std::fabs(at.longitude - lon) < tolerance)
            return i;
    }
    return -1;
}

int step_slot(int current, int step, int posit_count) {
    const int next = current + step;
    // With a posit_count of 5, a step of +1 from 5 gives 0 and a step of -1 from 0 gives 5. Slot 0
    // is part of the round.
    if (next > posit_count) return 0;
    if (next < 0) return posit_count;
    return next;
}

void place_cursor_on_selected(Program& p) {
    SelectionState& s = p.selection;
    if (!valid_posit(p, s.SelectedSlot)) return;
    const std::string& record = posit(p, s.SelectedSlot);
    const GeoPosition at = text_to_position(record);
    // Only 0/0 stands for no position here; a station with just one zero coordinate is still shown
    // where it is.
    if (at.latitude != 0 || at.longitude != 0) {
        s.CursorLat = at.latitude;
        s.CursorLon = at.longitude;
    } else {
        s.CursorLat = p.settings.MapCenterLat;
        s.CursorLon = p.settings.MapCenterLon;
    }
    // Must run before the circle is drawn, which takes its place from the view's CursorX and
    // CursorY.
    update_cursor(p);
    const int colour = selection_colour(p, record);
    // The old circle goes first, while its place is still remembered.
    erase_hook_circle(p);
    draw_hook_circle(p, p.map.View.CursorX, p.map.View.CursorY, colour);
    show_selected_rows(p, record, colour);
}

void hook_selected(Program& p) {
    if (!valid_posit(p, p.selection.SelectedSlot)) return;
    // Set before the cursor is placed, because the colour, the label and the prompt row all depend
    // on it.
    p.selection.Hooked = kTrue;
    p.selection.HookedSlot = p.selection.SelectedSlot;
    place_cursor_on_selected(p);
}

void unhook(Program& p) {
    Display& d = p.io.display;
    print_at(p, 22, 1, "Cursr@" + p.map.View.CursorText);
    // The alarm goes off with the hook. A caller that needs it to stay on saves it and sets it
    // again, as finish_edit does.
    p.tables.AlarmActive = kFalse;
    d.box(0, row_line(p, 21), 128, row_line(p, 22), 10);
    p.selection.Hooked = kFalse;
    erase_hook_circle(p);
    clear_prompt_row(p);
    d.present();
}

void show_selected(Program& p) {
    SelectionState& s = p.selection;
    if (!valid_posit(p, s.SelectedSlot)) return;
    const GeoPosition at = position_of(p, s.SelectedSlot);
    // Without a full position the map is redrawn around its present centre.
    if (at.latitude != 0 && at.longitude != 0) {
        p.settings.MapCenterLat = at.latitude;
        p.settings.MapCenterLon = at.longitude;
    }
    // The map is drawn before the cursor is placed, so that the circle lands by the new centre.
    draw_map(p);
    s.Hooked = kFalse;
    s.HookedSlot = -1;
    place_cursor_on_selected(p);
}

void redraw_hook_circle(Program& p) {
    SelectionState& s = p.selection;
    s.HookCircleDrawn = false;  // the screen was cleared under it
    if (!is_set(s.Hooked) || !valid_posit(p, s.HookedSlot)) return;
    const std::string& record = posit(p, s.HookedSlot);
    const GeoPosition at = text_to_position(record);
    // Projected afresh from the record, since the remembered pixels belong to the map as it was
    // before.
    const ScreenPoint where = project(p, at.latitude, at.longitude);
    draw_hook_circle(p, where.x, where.y, selection_colour(p, record));
}

// dlat and dlon are the centre minus the station. With range 60 and cos_lat 0.8 the longitude
// limit is 60 / (0.8 x 75) = 1 degree: a dlon of 1.2 gives a shift of 0.8, a dlon of -1.2 gives
// -0.8. The latitude is looked at only when the longitude is within its limit.
TrackShift auto_track_shift(float dlat, float dlon, float range, float cos_lat) {
    const float lon_limit = range / (cos_lat * 75.0f);
    if (std::fabs(dlon) > lon_limit) return {0.0f, 0.8f * lon_limit * (dlon > 0 ? 1.0f : -1.0f)};
    const float lat_limit = 0.7f * range / 75.0f;
    if (std::fabs(dlat) > lat_limit) return {0.8f * lat_limit * (dlat > 0 ? 1.0f : -1.0f), 0.0f};
    return {};
}

void auto_track(Program& p, int slot) {
    // The test for a negative slot is needed because TrackedSlot is -1 when no station is tracked,
    // and the two would be equal.
    if (slot < 0 || slot != p.tables.TrackedSlot || p.core.ScreenName != "MAP") return;
    if (!valid_posit(p, slot)) return;
    Settings& s = p.settings;
    const GeoPosition at = position_of(p, slot);
    const TrackShift shift = auto_track_shift(
        s.MapCenterLat - at.latitude, s.MapCenterLon - at.longitude, s.MapRange, p.map.View.cosLat);
    if (shift.dlat == 0 && shift.dlon == 0) return;
    // The centre goes to the other side of the station: a centre 1.2 degrees above it with a shift
    // of 0.8 ends 0.8 below it. The axis with no shift is centred on the station itself.
    s.MapCenterLon = at.longitude - shift.dlon;
    s.MapCenterLat = at.latitude - shift.dlat;
    draw_map(p);
    p.selection.SelectedSlot = slot;
    p.selection.Hooked = kFalse;
    place_cursor_on_selected(p);
}

// --- the keys ---

void hook_station_at_cursor(Program& p) {
    SelectionState& s = p.selection;
    const int found = hook_search(p);
    if (found >= 0) {
        s.SelectedSlot = found;
        hook_selected(p);
        return;
    }
    // With nothing in reach slot 0 becomes the selected one.
    s.SelectedSlot = 0;
    // unhook is not called here, because it would write the cursor text over this message and
    // silence the alarm.
    print_at(p, 22, 1, "Nothing found...");
    // The rest of an unhook: the label box, the circle and the prompt row.
    p.io.display.box(0, row_line(p, 21), 128, row_line(p, 22), 10);
    s.Hooked = kFalse;
    erase_hook_circle(p);
    clear_prompt_row(p);
    p.io.display.present();
}

void click_on_map(Program& p, int x, int y) {
    // The station nearest the click, when its symbol is within reach.
    constexpr float kReach = 6.0f;
    int found = -1;
    // Distances are compared squared: a station 3 pixels across and 4 down gives 25, within 36.
    // Each hit lowers the limit, so the nearest is left at the end, and of two equally near the
    // later slot.
    float best = kReach * kReach;
    for (int i = 0; valid_posit(p, i); ++i) {
        const GeoPosition at = text_to_position(posit(p, i));
        // A record at 0/0 has no position and must not be hooked by a click there.
        if (at.latitude == 0 && at.longitude == 0) continue;
        const ScreenPoint there = project(p, at.latitude, at.longitude);
        const float dx = there.x - static_cast<float>(x), dy = there.y - static_cast<float>(y);
        if (dx * dx + dy * dy <= best) {
            best = dx * dx + dy * dy;
            found = i;
        }
    }
    SelectionState& s = p.selection;
    if (found >= 0) {
        s.SelectedSlot = found;
        hook_selected(p);
        return;
    }
    // Where the click is: the map's projection turned round.
    const MapView& v = p.map.View;
    const DisplayGeometry& g = p.map.Geometry;
    // These products are the divisors below; when one is zero the click is ignored.
    if (v.e * v.cx == 0 || v.e * g.V == 0) return;
    end_quick_reference(p);
    // The offsets are subtracted because longitude counts west positive and pixel rows grow
    // downward. An offset of 50 pixels over a divisor of 100 takes 0.5 degrees off the centre's
    // value.
    s.CursorLon = p.settings.MapCenterLon - (static_cast<float>(x) - g.x0) / (v.e * v.cx);
    s.CursorLat = p.settings.MapCenterLat - (static_cast<float>(y) - g.y0) / (v.e * g.V);
    update_cursor(p);
}

// Goes through unhook, so the hook, its circle and the prompt row go as well.
void silence_alarm(Program& p) { unhook(p); }

void select_next_station(Program& p) { step(p, 1); }
void select_previous_station(Program& p) { step(p, -1); }

void select_next_weather_station(Program& p) {
    SelectionState& s = p.selection;
    int found = -1;
    // The search goes on after the last weather station shown and does not wrap by itself. Past
    // the last one it clears the weather text and sets WxStepSlot to -1, so the next call starts
    // again at slot 0.
    for (int i = s.WxStepSlot + 1; valid_posit(p, i); ++i) {
        if (text::at(posit(p, i), 44) == '_') {
            found = i;
            break;
        }
    }
    if (found < 0) {
        s.WxStepSlot = -1;
        print_at(p, 1, 17, text::blanks(34));
    } else {
        s.WxStepSlot = found;
        show_weather(p, found);
        s.SelectedSlot = found;
        s.Hooked = kFalse;
        s.HookedSlot = -1;
        place_cursor_on_selected(p);
    }
    clear_prompt_row(p);
}

void delete_hooked_station(Program& p) {
    const int slot = p.selection.SelectedSlot;
    // Slot 0, this station itself, can't be deleted, and neither can a station that is only
    // selected.
    if (!is_set(p.selection.Hooked) || slot <= 0 || !valid_posit(p, slot)) return;
    delete_posit_slot(p, slot);
    draw_map(p);
}

void select_own_station(Program& p) {
    SelectionState& s = p.selection;
    s.SelectedSlot = 0;
    if (p.core.ScreenName == "MAP") plot_station(p, 0);
    const GeoPosition at = position_of(p, 0);
    // Without a position the cursor stays where it was. No circle is drawn and the hook is not
    // changed.
    if (at.latitude != 0 || at.longitude != 0) {
        s.CursorLat = at.latitude;
        s.CursorLon = at.longitude;
    }
    update_cursor(p);
}
