#pragma once
// The outlines of every listed map over the current one (Alt-M, F3, F4).

#include "core/program.h"

void draw_map_borders(Program& p);
// Alt-M: toggle map borders, then draw the borders at once (also when just
// turned off; Space clears them).
void toggle_map_borders(Program& p);
// F3: halve the border threshold and draw the borders (no redraw).
void show_smaller_map_borders(Program& p);
// F4: double the border threshold and redraw.
void show_larger_map_borders(Program& p);
