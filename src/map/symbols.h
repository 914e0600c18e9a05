#pragma once
// The station symbols: one character each, drawn from a fixed set of vector
// shapes at a pixel in a colour.

#include "core/program.h"

// How far outside the screen, in pixels, a symbol's point may lie and the
// symbol still be drawn; any further out it would draw nothing.
constexpr int kSymbolReach = 56;

// Draws symbol s centred at (x, y) in colour c, then the centre dot.
void draw_symbol(Program& p, char s, float x, float y, int c);
// The same, shape by shape, without what draw_symbol recorded of the symbol
// before: what the recording must always match.
void draw_symbol_shapes(Program& p, char s, float x, float y, int c);
// The ring of radius 3 that a movement line starts from, at (x, y) in colour
// c: the pixels of circle(x, y, 3, c), from what was recorded of it before.
void draw_ring(Program& p, int x, int y, int c);
