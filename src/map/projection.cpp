/*
 * Maps positions to pixels and cuts lines to the screen. compute_view_factors turns the range,
 * cosLat and the mode's vertical factor into the scales of the view, so it has to run after a
 * change of any of these and before project uses them. map_line takes float points, clips those
 * far off and rounds them for the display.
 */
#include "map/projection.h"

DisplayGeometry geometry_for_mode(DisplayMode mode) {
    DisplayGeometry g;
    if (mode != DisplayMode::Ega) {
        g.y0 = 100;
        g.V = 0.5f;
        // 8 / 14, the ratio of the two row heights.
        g.W = 0.5714286f;
        g.RowHeight = 8;
        g.DisplayKind = "CGA";
        g.TwoColour = mode == DisplayMode::Cga2;
    }
    return g;
}

ScreenPoint project(const Program& p, float lat, float lon) {
    const MapView& v = p.map.View;
    const DisplayGeometry& g = p.map.Geometry;
    return {g.x0 + (p.settings.MapCenterLon - lon) * v.e * v.cx,
            g.y0 + (p.settings.MapCenterLat - lat) * v.e * g.V};
}

// In latitude the limit is 10000 / 55 = 182 pixels (before V) at any range, just over the 175 from
// centre to edge.
bool in_view(const Program& p, float lat, float lon) {
    const float r = p.settings.MapRange;
    return std::fabs(p.settings.MapCenterLon - lon) <= r / 38 &&
           std::fabs(p.settings.MapCenterLat - lat) <= r / 55;
}

void compute_view_factors(Program& p) {
    MapView& v = p.map.View;
    // The range must not be zero; 64 gives 156.25 pixels per degree.
    v.e = 10000 / p.settings.MapRange;
    v.cx = 1.3714286f * v.cosLat;
    v.ey = v.e * p.map.Geometry.V;
}

namespace {
// Liang-Barsky against the rectangle [lo, hi]; false when nothing is left.
bool clip(float& x1, float& y1, float& x2, float& y2, float lox, float loy, float hix, float hiy) {
    const float dx = x2 - x1, dy = y2 - y1;
    float t0 = 0, t1 = 1;
    const float pv[4] = {-dx, dx, -dy, dy};
    const float qv[4] = {x1 - lox, hix - x1, y1 - loy, hiy - y1};
    for (int i = 0; i < 4; ++i) {
        if (pv[i] == 0) {
            if (qv[i] < 0) return false;
            continue;
        }
        const float t = qv[i] / pv[i];
        // Entering an edge raises t0, leaving one lowers t1; once they cross, nothing is inside.
        if (pv[i] < 0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    const float ox = x1, oy = y1;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    return true;
}
}  // namespace

void map_line(Display& d, float x1, float y1, float x2, float y2, int colour,
              std::uint16_t pattern) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    // Cut ends fall 64 pixels outside the screen, out of sight.
    const float m = 64;
    const auto w = static_cast<float>(d.width()), h = static_cast<float>(d.height());
    const bool inside = x1 >= -m && x1 <= w + m && x2 >= -m && x2 <= w + m && y1 >= -m &&
                        y1 <= h + m && y2 >= -m && y2 <= h + m;
    if (!inside && !clip(x1, y1, x2, y2, -m, -m, w + m, h + m)) return;
    d.line(pixel(x1), pixel(y1), pixel(x2), pixel(y2), colour, pattern);
}
