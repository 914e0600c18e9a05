#include "map/map_cursor.h"

#include <cmath>

#include "core/text.h"
#include "map/projection.h"

namespace {

// Degrees and the five-character minute text, as position reports write them.
std::string minute_text(float m) {
    std::string t = text::ltrim(text::str(m));
    if (m < 1) t = "00" + t;
    else if (m < 10) t = "0" + t;
    return text::pad(t, 5);
}

std::string part_text(float x, int digits, char plus, char minus) {
    const float d = std::floor(x);
    float m;
    float deg;
    char hemi;
    if (d >= 0) {
        m = (x - d) * 60;
        deg = d;
        hemi = plus;
    } else {
        m = 60 * (d + 1 - x);
        deg = -(d + 1);
        hemi = minus;
    }
    const std::string dt = text::right(std::string(static_cast<std::size_t>(digits - 1), '0') +
                                           std::to_string(static_cast<long>(deg)),
                                       digits);
    return dt + minute_text(m) + hemi;
}

void draw_status_frame(Program& p) {
    p.io.display.box(0, 0, 126, static_cast<int>(3 * p.map.Geometry.RowHeight), 12);
}

float seconds_since_key(Program& p) { return std::fabs(p.io.clock.seconds() - p.core.LastKeyTime); }

void move_cursor(Program& p, float dlat, float dlon) {
    end_quick_reference(p);
    p.selection.CursorLat += dlat;
    p.selection.CursorLon += dlon;
    update_cursor(p);
}

}  // namespace

void cursor_position_texts(float lat, float lon, std::string& lat_text, std::string& lon_text) {
    lat_text = part_text(lat, 2, 'N', 'S');
    lon_text = part_text(lon, 3, 'W', 'E');
}

void print_status_box(Program& p) {
    Display& d = p.io.display;
    std::string lt, ln;
    cursor_position_texts(p.selection.CursorLat, p.selection.CursorLon, lt, ln);
    d.locate(1, 1);
    d.print(" Rng" + text::right("  " + text::str(p.settings.MapRange), 4) + " Miles  ", false);
    d.locate(2, 1);
    d.print(" Lat  " + text::left(lt, 2) + " " + text::right(lt, 6), false);
    d.locate(3, 1);
    d.print(" Lon " + text::left(ln, 3) + " " + text::right(ln, 6), false);
    draw_status_frame(p);
}

void update_cursor(Program& p) {
    Display& d = p.io.display;
    MapView& v = p.map.View;
    if (v.CursorDrawn) d.circle(pixel(v.CursorX), pixel(v.CursorY), 4, 0);
    const ScreenPoint at = project(p, p.selection.CursorLat, p.selection.CursorLon);
    v.CursorX = at.x;
    v.CursorY = at.y;
    v.CursorDrawn = true;
    d.circle(pixel(at.x), pixel(at.y), 4, 14);
    std::string lt, ln;
    cursor_position_texts(p.selection.CursorLat, p.selection.CursorLon, lt, ln);
    v.CursorText = "/" + lt + "/" + ln;
    if (seconds_since_key(p) > 0.1f) {
        if (!is_set(p.keys.HelpScroll)) print_status_box(p);
        v.StatusPending = false;
    } else {
        v.StatusPending = true;
    }
}

void show_pending_status(Program& p) {
    if (p.map.View.StatusPending && seconds_since_key(p) > 0.1f) update_cursor(p);
}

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
        d.print(text::pad(entry < p.screens.QuickRef.size() ? p.screens.QuickRef[entry] : "", 16),
                false);
    }
    draw_status_frame(p);
}

void scroll_quick_reference(Program& p, int by) {
    int first = p.map.QuickRefFirst + by;
    if (first < 1) first = 73;
    if (first > 75) first = 1;
    p.map.QuickRefFirst = first;
    print_quick_reference(p);
}
}  // namespace

void cursor_up(Program& p) {
    if (is_set(p.keys.HelpScroll)) {
        scroll_quick_reference(p, -3);
        return;
    }
    move_cursor(p, 5 / p.map.View.ey, 0);
}

void cursor_down(Program& p) {
    if (is_set(p.keys.HelpScroll)) {
        scroll_quick_reference(p, 3);
        return;
    }
    move_cursor(p, -5 / p.map.View.ey, 0);
}

void show_quick_reference(Program& p) {
    p.keys.HelpScroll = kTrue;
    p.map.QuickRefFirst = 1;
    print_quick_reference(p);
}

void end_quick_reference(Program& p) { p.keys.HelpScroll = kFalse; }
