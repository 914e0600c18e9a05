#pragma once
// Latitude/longitude to pixels on the map screen, the visible window and the
// screen constants of each video mode.

#include <cmath>
#include <cstdint>

#include "core/program.h"

struct ScreenPoint {
    float x = 0, y = 0;
};

// The constants of a video mode (640x350, or 640x200 for both fallbacks).
DisplayGeometry geometry_for_mode(DisplayMode mode);

// x = x0 + (MapCenterLon - lon) x e x cx, y = y0 + (MapCenterLat - lat) x e x V.
ScreenPoint project(const Program& p, float lat, float lon);
// Within the current view: |dLon| <= R / 38 and |dLat| <= R / 55.
bool in_view(const Program& p, float lat, float lon);
// e, cx and ey from the range, cosLat and V.
void compute_view_factors(Program& p);

// Rounding to the nearest integer, halves to even.
inline int round_even(float v) {
    if (!(v > -1e6f)) return -1000000;
    if (v > 1e6f) return 1000000;
    return static_cast<int>(std::nearbyint(v));
}
// A map coordinate as the display takes it.
inline int pixel(float v) { return round_even(v); }

// A line in float map pixels, clipped to a margin round the screen first so
// that far-off points neither overflow nor cost a long walk off screen.
void map_line(Display& d, float x1, float y1, float x2, float y2, int colour,
              std::uint16_t pattern = 0xFFFF);
