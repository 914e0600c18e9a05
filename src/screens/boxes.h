#pragma once
// Outlines drawn around text rows, scaled to the graphics mode.

#include "core/program.h"

// A rectangle outline around text rows first..last, `width` pixels wide from the left edge.
void outline_rows(Program& p, int first, int last, int colour, int width = 640);
