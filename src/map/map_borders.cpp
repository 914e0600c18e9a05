/*
 * Draws the outlines of the listed maps and labels them. One shared threshold decides which maps
 * qualify: the keys halve or double it, and drawing raises it to at least 0.25, then caps it at
 * half the map range. Halving can only add outlines, so they go over the present picture; doubling
 * leaves stale ones, so the map is redrawn.
 */
#include "map/map_borders.h"

#include "base/text.h"
#include "map/map_screen.h"
#include "map/projection.h"

namespace {

// Later tests override earlier ones: 40 passes through 9 and 10 and ends at 14, while exactly 8
// stays 15.
int border_colour(float range) {
    int c = 15;
    if (range > 8) c = 9;
    if (range > 16) c = 10;
    if (range > 32) c = 14;
    if (range > 64) c = 12;
    if (range > 128) c = 11;
    if (range > 256) c = 13;
    return c;
}

void draw_one_border(Program& p, const MapListEntry& m) {
    Display& d = p.io.display;
    const MapView& v = p.map.View;
    const float V = p.map.Geometry.V;
    const float R = p.settings.MapRange;
    const ScreenPoint c = project(p, m.Lat, m.Lon);
    const float h = m.Range * v.e * V / 60;
    const float w = h / (V * 400) * 640 * v.cosLat;
    // The cap is stored, so it outlasts this entry: at map range 64, a threshold of 50 becomes 32.
    if (p.map.BorderThreshold > R / 2) p.map.BorderThreshold = R / 2;
    if (m.Range > p.map.BorderThreshold) {
        const int colour = border_colour(m.Range);
        map_line(d, c.x - w, c.y - h, c.x + w, c.y - h, colour);
        map_line(d, c.x + w, c.y - h, c.x + w, c.y + h, colour);
        map_line(d, c.x + w, c.y + h, c.x - w, c.y + h, colour);
        map_line(d, c.x - w, c.y + h, c.x - w, c.y - h, colour);
    }
    const float bottom = c.y + h, right = c.x + w;
    if (14 * V < bottom && bottom < 350 * V && 104 < right && right < 632) {
        d.locate(round_even(bottom / (V * 14)), round_even(right / 8 - 12));
        // The name has its own limit, so it can appear without an outline: at map range 64 and
        // threshold 32, a map of range 20 is only named.
        if (m.Range > R / 4) d.print(text::rtrim(m.Name), false);
    }
}

}  // namespace

void draw_map_borders(Program& p) {
    if (p.map.BorderThreshold < 0.25f) p.map.BorderThreshold = 0.25f;
    for (int k = 1; k <= p.map.MapCount; ++k)
        draw_one_border(p, p.map.MapList[static_cast<std::size_t>(k)]);
    Display& d = p.io.display;
    const float rh = p.map.Geometry.RowHeight;
    d.locate(24, 1);
    d.print(" Showing BORDERS of all MAPS in  MAPLIST.MAP file with ranges greater than" +
                text::str(p.map.BorderThreshold),
            false);
    d.locate(25, 1);
    d.print(" Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.",
            false);
    d.box(0, static_cast<int>(23 * rh), 639, static_cast<int>(25 * rh - 1), 14);
}

void toggle_map_borders(Program& p) {
    p.map.MapBordersShown = flag(!is_set(p.map.MapBordersShown));
    draw_map_borders(p);
}

void show_smaller_map_borders(Program& p) {
    p.map.BorderThreshold /= 2;
    draw_map_borders(p);
}

void show_larger_map_borders(Program& p) {
    p.map.BorderThreshold *= 2;
    draw_map_for_view(p);
}
