#pragma once
// Where the pixels of one colour lie on the screen, and how many there are.

#include <algorithm>

#include "platform/display.h"

struct Extent {
    int min_x = 1 << 30, max_x = -1, min_y = 1 << 30, max_y = -1, count = 0;
};

inline Extent extent_of(const Display& d, int color) {
    Extent e;
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x)
            if (d.point(x, y) == color) {
                e.min_x = std::min(e.min_x, x), e.max_x = std::max(e.max_x, x);
                e.min_y = std::min(e.min_y, y), e.max_y = std::max(e.max_y, y);
                ++e.count;
            }
    return e;
}
