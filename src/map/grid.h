#pragma once
// Overlays drawn on demand over the map: the locator grid with the cursor's
// six-character locator (G), and two range rings round the centre (Ctrl-R).

#include <string>

#include "core/program.h"

// The six-character locator of a position (longitude west positive).
std::string grid_locator(float lat, float lon);
void draw_grid_lines(Program& p);
// Key G (after the tracked station is shown): grid lines and the cursor's locator in a box under
// the status box.
void show_grid_squares(Program& p);
// Ctrl-R.
void draw_range_rings(Program& p);
