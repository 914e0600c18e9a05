#pragma once
// The station symbols: one character each, drawn from a fixed set of vector
// shapes at a pixel in a colour.

#include <vector>

#include "core/program.h"

// How far outside the screen, in pixels, a symbol's point may lie and the
// symbol still be drawn; any further out it would draw nothing.
constexpr int kSymbolReach = 56;

// Draws symbol s centred at (x, y) in colour c, then the centre dot.
void draw_symbol(Program& p, char s, float x, float y, int c);
// The same, shape by shape, without what draw_symbol recorded of the symbol
// before: what the recording must always match.
void draw_symbol_shapes(Program& p, char s, float x, float y, int c);
// One shape of a symbol's drawing, offsets in pixels from the station's point
// (y growing downwards), in drawing order. kind: 'L' line (x1,y1)-(x2,y2),
// 'B' box and 'F' filled box with corners (x1,y1) and (x2,y2), 'C' circle at
// (x1,y1) of radius x2 and 'A' its arc from angle a to b (radians counter-
// clockwise from east; both drawn with the mode's aspect), 'P' a flood fill
// from (x1,y1) bounded by its own colour. colour -1 is the station's colour.
struct SymbolShape {
    char kind;
    int x1, y1, x2, y2;
    float a, b;
    int colour;
};
// What draw_symbol draws for s, as shapes instead of pixels.
std::vector<SymbolShape> symbol_shapes(Program& p, char s, bool tint);

// The ring of radius 3 that a movement line starts from, at (x, y) in colour
// c: the pixels of circle(x, y, 3, c), from what was recorded of it before.
void draw_ring(Program& p, int x, int y, int c);
