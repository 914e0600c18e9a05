#include "map/grid.h"

#include <algorithm>
#include <cmath>

#include "map/projection.h"

namespace {

float int_of(float v) { return std::floor(v); }

// The n-th letter or digit after base; a position that is no number, or lies
// off the globe, gives the last one of the range rather than a wild character.
char letter(char base, float n, int count) {
    if (!(n >= 0)) n = 0;
    if (n > static_cast<float>(count - 1)) n = static_cast<float>(count - 1);
    return static_cast<char>(base + static_cast<int>(n));
}

// The distance east of 180 degrees west, wrapped onto the globe and kept
// inside the last square, where 32-bit sums near 360 would round onto it.
float east_of_date_line(float lon) {
    if (!std::isfinite(lon)) return 0;
    double east = std::fmod(180.0 - static_cast<double>(lon), 360.0);
    if (east < 0) east += 360;
    return std::min(static_cast<float>(east), 359.99f);
}

// Latitudes past a pole, or so close to it that lat + 90 rounds to 180, lie
// in the last square before the pole.
float latitude_on_globe(float lat) {
    if (std::isnan(lat)) return 0;
    return std::clamp(lat, -90.0f, 89.99f);
}

}  // namespace

std::string grid_locator(float lat, float lon) {
    const float east = east_of_date_line(lon);
    lat = latitude_on_globe(lat);
    std::string g(6, ' ');
    g[0] = letter('A', int_of(east / 20), 18);
    g[1] = letter('A', int_of((lat + 90) / 10), 18);
    g[2] = letter('0', int_of((east - 20 * int_of(east / 20)) / 2), 10);
    g[3] = letter('0', int_of(lat - 10 * int_of(lat / 10)), 10);
    const float m = east - 2 * int_of(east / 2);
    g[4] = letter('a', int_of(12 * m), 24);
    g[5] = letter('a', int_of((lat - int_of(lat)) * 60 / 2.5f), 24);
    return g;
}

namespace {

// A pair of lines on either side of the centre, both off the screen.
bool off_both_sides(float a, float b, float size) {
    const float lo = std::min(a, b), hi = std::max(a, b);
    return lo < -1 && hi > size + 1;
}

// Lines denser than the pixels: every column from x on, in direction dir.
void draw_meridians_from(Program& p, float x, int dir, float bottom) {
    if (!std::isfinite(x)) return;
    const int first = dir > 0 ? std::max(pixel(x), 0) : std::min(pixel(x), 639);
    for (int col = first; col >= 0 && col < 640; col += dir)
        map_line(p.io.display, static_cast<float>(col), 0, static_cast<float>(col), bottom, 1);
}

}  // namespace

void draw_grid_lines(Program& p) {
    Display& d = p.io.display;
    const MapView& v = p.map.View;
    const DisplayGeometry& g = p.map.Geometry;
    const float lat = p.settings.MapCenterLat, lon = p.settings.MapCenterLon;
    float c, dd, t0, lat_step, lon_step;
    if (p.settings.MapRange >= 600) {
        c = lat - 10 * int_of(lat / 10);
        dd = lon - 10 * int_of(lon / 10);
        t0 = int_of(lon / 20) == int_of(lon / 10) / 2 ? 0 : 10;
        lat_step = 10;
        lon_step = 20;
    } else {
        c = lat - int_of(lat);
        dd = lon - int_of(lon);
        t0 = int_of(lon / 2) == int_of(lon) / 2 ? 0 : 1;
        lat_step = 1;
        lon_step = 2;
    }
    const float bottom = 350 * g.V;
    // Each pair of lines moves outwards from the centre, so once a pair lies
    // off the screen on both sides no later one is seen: the loops stop there,
    // or once the line passes 9999 pixels. With the centre past a pole the
    // spacing turns negative and only the first of these ends the loop.
    const float x_spacing = v.e * v.cx;
    if (std::isfinite(x_spacing) && x_spacing != 0) {
        const float pixels_per_step = std::fabs(lon_step * x_spacing);
        for (float t = t0;; t += lon_step) {
            const float x1 = (dd + t) * x_spacing + 320, x2 = (dd - t) * x_spacing + 320;
            if (pixels_per_step < 1) {
                // Closer than a pixel apart (near a pole): every column from
                // here outwards gets a line.
                draw_meridians_from(p, x1, x_spacing > 0 ? 1 : -1, bottom);
                draw_meridians_from(p, x2, x_spacing > 0 ? -1 : 1, bottom);
                break;
            }
            map_line(d, x1, 0, x1, bottom, 1);
            map_line(d, x2, 0, x2, bottom, 1);
            if (!(x1 < 9999) || off_both_sides(x1, x2, 640)) break;
        }
    } else if (x_spacing == 0) {
        map_line(d, 320, 0, 320, bottom, 1);  // every meridian on the centre line
    }
    const float y_spacing = v.e * g.V;
    if (!std::isfinite(y_spacing) || y_spacing <= 0) return;
    for (float b = 0;; b += lat_step) {
        const float y1 = (c + b) * y_spacing + g.y0, y2 = (c - b) * y_spacing + g.y0;
        map_line(d, 0, y1, 640, y1, 1);
        map_line(d, 0, y2, 640, y2, 1);
        if (!(y1 < 9999 * g.V) || off_both_sides(y1, y2, bottom)) break;
    }
}

void show_grid_squares(Program& p) {
    draw_grid_lines(p);
    Display& d = p.io.display;
    d.locate(4, 1);
    d.print(" Grid-SQ " + grid_locator(p.selection.CursorLat, p.selection.CursorLon));
    d.box(0, 0, 126, static_cast<int>(56 * p.map.Geometry.W), 10);
}

void draw_range_rings(Program& p) {
    const MapView& v = p.map.View;
    const float R = p.settings.MapRange;
    const int x = 320, y = pixel(p.map.Geometry.y0);
    p.io.display.circle(x, y, pixel(v.e * R / 51), 7);
    p.io.display.circle(x, y, pixel(v.e * R / 102), 7);
}
