// The full redraw of the map screen, step by step, and the texts around it.
#include "map/map_screen.h"

#include <algorithm>

#include "base/text.h"
#include "editing/selection.h"
#include "map/map_borders.h"
#include "map/map_cursor.h"
#include "map/map_files.h"
#include "map/map_list.h"
#include "map/plotting.h"
#include "map/projection.h"

namespace {

// Counts rows from the top edge, so text row n begins at n - 1: a box from 2 to 5 encloses text
// rows 3 to 5.
int row_pixel(const Program& p, float rows) {
    return static_cast<int>(rows * p.map.Geometry.RowHeight);
}

void print_redrawing(Program& p) {
    Display& d = p.io.display;
    const MapSlot& slot = p.map.Slots[static_cast<std::size_t>(p.map.View.CurrentSlot)];
    const std::string& name = p.map.MapList[static_cast<std::size_t>(p.map.View.CurrentMap)].Name;
    d.locate(1, 1);
    // With no name in the list entry, the name stored in the slot is shown instead.
    d.print(" ReDrawing ");
    d.print(" " + text::pad(name.empty() ? slot.Name : name, 12), false);
}

void print_retrieval_note(Program& p) {
    if (p.settings.TncDriver == "TNC") return;
    p.io.display.locate(1, 24);
    p.io.display.print("POSITS retrieved at Default Positions", false);
}

// Clearing the notice makes it appear once only. The cut to 79 characters keeps it within row 25.
void say_load_notice(Program& p) {
    if (p.map.LoadNotice.empty()) return;
    p.io.display.locate(25, 1);
    p.io.display.print(text::left(p.map.LoadNotice, 79), false);
    p.map.LoadNotice.clear();
}

}  // namespace

void print_scale_bar(Program& p) {
    Display& d = p.io.display;
    d.locate(25, 16);
    d.print("|<--" + text::print_number(p.settings.MapRange) + "Statute Mi -->", false);
    d.tab(40);
    d.print("|", false);
    const float W = p.map.Geometry.W;
    // The bar is always 200 pixels long and ends at the middle column, 320; only the number
    // printed with it changes with the range.
    d.box(120, static_cast<int>(348 * W), 320, static_cast<int>(349 * W), 14);
}

// Prints nothing when all the listed features are on. Dim, Tint and MsgTrc are not reported here.
void print_feature_status(Program& p) {
    const FeatureToggles& f = p.map.features;
    std::string off;
    if (!is_set(f.All)) off += "A ";
    if (!is_set(f.Boarder)) off += "B ";
    if (!is_set(f.Call)) off += "C ";
    if (!is_set(f.Heading)) off += "H ";
    if (!is_set(f.Label)) off += "L ";
    if (!is_set(f.Road)) off += "R ";
    if (!is_set(f.Water)) off += "W ";
    if (off.empty()) return;
    Display& d = p.io.display;
    d.locate(1, 18);
    d.print(" Features OFF = " + off);
    d.box(136, 0, 384, static_cast<int>(14 * p.map.Geometry.W - 1), 14);
}

void print_track_memory(Program& p) {
    Display& d = p.io.display;
    d.locate(25, 54);
    // The halving is done in integers, so a TrackCount of 101 prints 50.
    d.print("Track Memory is" + text::print_number(static_cast<float>(p.tables.TrackCount / 2)) +
                "% full.",
            false);
}

// PositCount serves as the last index, hence the inclusive loop and the cap to the table size.
void plot_all_stations(Program& p) {
    const int last = std::min(p.tables.PositCount, static_cast<int>(p.tables.PositList.size()) - 1);
    for (int k = 0; k <= last; ++k) plot_station(p, k);
}

void show_placement_hint(Program& p) {
    Display& d = p.io.display;
    d.locate(3, 51);
    d.print("Move cursor to your  QTH with", false);
    d.locate(4, 51);
    d.print("(shift)arrows, NumLok off and", false);
    d.locate(5, 51);
    d.print("(ctrl) PgDn.  Then press INS.", false);
    d.box(396, row_pixel(p, 2), 639, row_pixel(p, 5), 10);
    d.locate(20, 67);
    d.print("ALT-M to show", false);
    d.locate(21, 67);
    d.print("map  boarders", false);
    d.box(524, row_pixel(p, 19), 639, row_pixel(p, 21), 15);
    d.locate(25, 1);
    d.print("*****  Hit H for Help...                    ", false);
    d.box(0, row_pixel(p, 24), 200, row_pixel(p, 25) - 1, 14);
}

void show_default_map_notice(Program& p) {
    Display& d = p.io.display;
    d.locate(23, 1);
    d.print("** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.tko file **",
            false);
    d.print("** Non-US stations should use text editor to center this map on your country **",
            false);
    d.box(0, row_pixel(p, 22), 639, row_pixel(p, 24) - 1, 14);
}

// The order matters: the slot must be current before the offsets are computed, and the view
// factors come before the offsets that use them. Stations are drawn after the vectors so that they
// lie on top. CurrentMap is taken as it stands, which swap_previous_map relies on.
void redraw_current_map(Program& p) {
    Display& d = p.io.display;
    MapView& v = p.map.View;
    Settings& s = p.settings;
    if (p.map.MapCount > 0) select_map_slot(p);        // 2
    // Only not-a-number differs from itself. It has to be replaced before the clamp, whose
    // comparisons would let it through.
    if (!(s.MapRange == s.MapRange)) s.MapRange = 64;  // 3: a range that is no number
    s.MapRange = std::clamp(s.MapRange, 0.125f, 8192.0f);
    d.cls();  // 4
    // Clearing the screen removed the circle too, so the flag must be down before update_cursor
    // runs.
    v.CursorDrawn = false;
    compute_view_factors(p);
    compute_map_offsets(p);
    print_redrawing(p);   // 5
    print_map_labels(p);  // 6
    draw_map_vectors(p);  // 7
    MapSlot& slot = p.map.Slots[static_cast<std::size_t>(v.CurrentSlot)];
    // Each redraw counts as one use; slot_to_load gives up the slot with the fewest.
    ++slot.UseCount;
    print_scale_bar(p);                      // 8
    print_feature_status(p);                 // 9
    print_track_memory(p);                   // 10
    print_retrieval_note(p);                 // 11
    // A redraw always moves the cursor back to the centre of the view.
    p.selection.CursorLat = s.MapCenterLat;  // 12
    p.selection.CursorLon = s.MapCenterLon;
    update_cursor(p);
    plot_all_stations(p);  // 13
    redraw_hook_circle(p);  // 14
    if (is_set(p.settings.OwnPositionUnset)) show_placement_hint(p);  // 15
    if (is_set(p.map.JustMode)) show_just_banner(p);                  // 16
    if (is_set(p.map.MapBordersShown)) draw_map_borders(p);           // 17
    p.messaging.MessageWindowShown = kFalse;                          // 18
    // Comes late because the scale bar and track memory also write on row 25 and would cover the
    // notice.
    say_load_notice(p);
    d.present();
}

void draw_map_for_view(Program& p) { draw_map(p); }

// Without a list there is nothing to choose, but ScreenName and cosLat, which choose_map would
// set, are still set here.
void draw_map(Program& p) {
    if (p.map.MapCount > 0)
        choose_map(p);  // 1
    else {
        p.core.ScreenName = "MAP";
        p.map.View.cosLat = std::cos(p.settings.MapCenterLat / 57.296f);
    }
    redraw_current_map(p);
}

// Keeps the range, though the new centre may lead choose_map to another map.
void recentre_on_cursor(Program& p) {
    p.settings.MapCenterLat = p.selection.CursorLat;
    p.settings.MapCenterLon = p.selection.CursorLon;
    draw_map_for_view(p);
}

namespace {
// The range is passed on as given; redraw_current_map limits it to 0.125 to 8192, but only after
// choose_map has used it.
void show_view(Program& p, float lat, float lon, float range) {
    p.settings.MapCenterLat = lat;
    p.settings.MapCenterLon = lon;
    p.settings.MapRange = range;
    draw_map_for_view(p);
}
}  // namespace

void show_startup_view(Program& p) {
    const MapView& v = p.map.View;
    show_view(p, v.StartLat, v.StartLon, v.StartRange);
}

void show_list_default_view(Program& p) {
    const MapView& v = p.map.View;
    show_view(p, v.ListLat, v.ListLon, v.ListRange);
}
