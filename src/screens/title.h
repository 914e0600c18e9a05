#pragma once
// The title screen shown while the program starts.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/program.h"

// One outline letter: a 12-character header (" NNN XXX YYY": the point count
// and the first point) and the remaining points, " XXX YYY" each, joined by commas.
struct OutlineLetter {
    std::string_view header;
    std::string_view points;
};

// The points of one letter in the coordinates of the 350-line screen, or an
// empty list when the texts are malformed.
std::vector<std::pair<int, int>> outline_points(const OutlineLetter& letter);

// The four letters of the name, T E K O.
const std::vector<OutlineLetter>& title_letters();

void draw_title_screen(Program& p);
