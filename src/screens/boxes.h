#pragma once
// Outlines drawn around text rows, scaled to the graphics mode.

#include "core/program.h"

// The pixel line under text row `row` (14 x row x k).
int pixel_line_under(const Program& p, int row);
// A rectangle outline around text rows first..last, `width` pixels wide from the left edge.
void outline_rows(Program& p, int first, int last, int colour, int width = 640);
