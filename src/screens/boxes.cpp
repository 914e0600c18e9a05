/*
 * Boxes a range of text rows, converting row numbers to pixels.
 */
#include "screens/boxes.h"

#include "core/prompts.h"

void outline_rows(Program& p, int first, int last, int colour, int width) {
    p.io.display.box(0, row_line(p, first - 1), width - 1, row_line(p, last) - 1, colour);
}
