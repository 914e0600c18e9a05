/*
 * Moves the map cursor and fills the corner box, which the position status shares with a scrolling
 * quick reference. Each move ends the reference, shifts the position and redraws the circle. The
 * status text is printed at once only if the last key is more than 0.1 seconds old; otherwise it
 * is marked pending for show_pending_status to finish. While the reference is up, the plain up and
 * down keys scroll it instead of moving the cursor.
 */
#include "map/map_cursor.h"

#include <cmath>

#include "base/text.h"
#include "map/projection.h"
#include "packets/position_text.h"

namespace {

void draw_status_frame(Program& p) {
    p.io.display.box(0, 0, 126, static_cast<int>(3 * p.map.Geometry.RowHeight), 12);
}

// The absolute value matters when the clock reads less than LastKeyTime: a negative gap would
// never pass the 0.1 test, and the status would stay pending.
float seconds_since_key(Program& p) { return std::fabs(p.io.clock.seconds() - p.core.LastKeyTime); }

void move_cursor(Program& p, float dlat, float dlon) {
    // Must come before update_cursor, which prints no status box while HelpScroll is set.
    end_quick_reference(p);
    p.selection.CursorLat += dlat;
    p.selection.CursorLon += dlon;
    update_cursor(p);
}

// " Rng", the range in four characters, " Miles  "; a range that needs more
// (100.5, 1234.567) is shown whole in the same 16 characters.
std::string range_text(float range) {
    const std::string number = text::trim(text::str(range));
    if (number.size() <= 4) return " Rng" + text::right("  " + text::str(range), 4) + " Miles  ";
    if (number.size() <= 5) return " Rng" + number + " Miles ";
    return text::pad(" Rng" + number + " Mi", 16);
}

}  // namespace

void print_status_box(Program& p) {
    Display& d = p.io.display;
    const PositionTexts t = position_to_text(p.selection.CursorLat, p.selection.CursorLon);
    const std::string& lt = t.latitude;
    const std::string& ln = t.longitude;
    d.locate(1, 1);
    d.print(range_text(p.settings.MapRange), false);
    d.locate(2, 1);
    d.print(" Lat  " + text::left(lt, 2) + " " + text::right(lt, 6), false);
    d.locate(3, 1);
    d.print(" Lon " + text::left(ln, 3) + " " + text::right(ln, 6), false);
    draw_status_frame(p);
}

void update_cursor(Program& p) {
    Display& d = p.io.display;
    MapView& v = p.map.View;
    // Erases the old circle at its stored screen position, so this has to run before CursorX and
    // CursorY are overwritten.
    if (v.CursorDrawn) d.circle(pixel(v.CursorX), pixel(v.CursorY), 4, 0);
    const ScreenPoint at = project(p, p.selection.CursorLat, p.selection.CursorLon);
    v.CursorX = at.x;
    v.CursorY = at.y;
    v.CursorDrawn = true;
    d.circle(pixel(at.x), pixel(at.y), 4, 14);
    const PositionTexts t = position_to_text(p.selection.CursorLat, p.selection.CursorLon);
    v.CursorText = "/" + t.latitude + "/" + t.longitude;
    if (seconds_since_key(p) > 0.1f) {
        if (!is_set(p.map.HelpScroll)) print_status_box(p);
        v.StatusPending = false;
    } else {
        v.StatusPending = true;
    }
}

void show_pending_status(Program& p) {
    if (!p.map.View.StatusPending || seconds_since_key(p) <= 0.1f) return;
    // A key that left the map since the last move: nothing to print over the new screen.
    if (p.core.ScreenName != "MAP") {
        p.map.View.StatusPending = false;
        return;
    }
    // The gap has now passed 0.1 seconds, so this call prints the box and clears the pending flag.
    update_cursor(p);
}

// Longitude counts west as positive, so moving right subtracts. Dividing by ey makes steps finer
// as the scale grows: at ey 50 this is 0.1, and the far step 0.4.
void cursor_right(Program& p) { move_cursor(p, 0, -5 / p.map.View.ey); }
void cursor_left(Program& p) { move_cursor(p, 0, 5 / p.map.View.ey); }
void cursor_far_right(Program& p) { move_cursor(p, 0, -20 / p.map.View.ey); }
void cursor_far_left(Program& p) { move_cursor(p, 0, 20 / p.map.View.ey); }
void cursor_far_up(Program& p) { move_cursor(p, 20 / p.map.View.ey, 0); }
void cursor_far_down(Program& p) { move_cursor(p, -20 / p.map.View.ey, 0); }

namespace {
void print_quick_reference(Program& p) {
    Display& d = p.io.display;
    for (int i = 0; i < 3; ++i) {
        const auto entry = static_cast<std::size_t>(p.map.QuickRefFirst + i);
        d.locate(1 + i, 1);
        // Entries past the end of the list print as 16 blanks, which wipes the text of the
        // previous page.
        d.print(text::pad(entry < p.screens.QuickRef.size() ? p.screens.QuickRef[entry] : "", 16),
                false);
    }
    draw_status_frame(p);
}

void scroll_quick_reference(Program& p, int by) {
    int first = p.map.QuickRefFirst + by;
    // Pages start at 1, 4 and so on up to 73. Going back from 1 gives -2 and wraps to 73; going on
    // from 73 gives 76 and wraps to 1.
    if (first < 1) first = 73;
    if (first > 75) first = 1;
    p.map.QuickRefFirst = first;
    print_quick_reference(p);
}
}  // namespace

void cursor_up(Program& p) {
    if (is_set(p.map.HelpScroll)) {
        scroll_quick_reference(p, -3);
        return;
    }
    move_cursor(p, 5 / p.map.View.ey, 0);
}

void cursor_down(Program& p) {
    if (is_set(p.map.HelpScroll)) {
        scroll_quick_reference(p, 3);
        return;
    }
    move_cursor(p, -5 / p.map.View.ey, 0);
}

void show_quick_reference(Program& p) {
    p.map.HelpScroll = kTrue;
    p.map.QuickRefFirst = 1;
    print_quick_reference(p);
}

void end_quick_reference(Program& p) { p.map.HelpScroll = kFalse; }
