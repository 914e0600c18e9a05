#include "screens/boxes.h"

int pixel_line_under(const Program& p, int row) {
    return static_cast<int>(14.0f * static_cast<float>(row) * p.map.Geometry.W);
}

void outline_rows(Program& p, int first, int last, int colour, int width) {
    p.io.display.box(0, pixel_line_under(p, first - 1), width - 1, pixel_line_under(p, last) - 1,
                     colour);
}
