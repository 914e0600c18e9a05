#include "map/grid.h"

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

}  // namespace

std::string grid_locator(float lat, float lon) {
    const float east = 180 - lon;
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
    // The loops stop once the line passes 9999 pixels; lines far off the
    // screen are clipped by map_line. Near a pole the spacing shrinks to
    // nothing, so the count of lines is bounded as well.
    constexpr int kMaxLines = 1000;
    float t = t0;
    for (int n = 0; n < kMaxLines; ++n, t += lon_step) {
        const float x1 = (dd + t) * v.e * v.cx + 320, x2 = (dd - t) * v.e * v.cx + 320;
        map_line(d, x1, 0, x1, bottom, 1);
        map_line(d, x2, 0, x2, bottom, 1);
        if (!(x1 < 9999)) break;
    }
    float b = 0;
    for (int n = 0; n < kMaxLines; ++n, b += lat_step) {
        const float y1 = (c + b) * v.e * g.V + g.y0, y2 = (c - b) * v.e * g.V + g.y0;
        map_line(d, 0, y1, 640, y1, 1);
        map_line(d, 0, y2, 640, y2, 1);
        if (!(y1 < 9999 * g.V)) break;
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
