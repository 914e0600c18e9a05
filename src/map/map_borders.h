#pragma once
// The outlines of every listed map over the current one (Alt-M, F3, F4).

#include "core/program.h"

void draw_map_borders(Program& p);
// F3: halve the border threshold and draw the borders (no redraw).
void halve_border_threshold(Program& p);
// F4: double the border threshold and redraw.
void double_border_threshold(Program& p);
