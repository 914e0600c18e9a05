#include "screens/title.h"

#include <cmath>

#include "base/text.h"

namespace {

// Block letters on a baseline at y = 140, 120 pixels high. Each outline runs
// back to its first point; the O goes round its inside after the outside.
const std::vector<OutlineLetter> kLetters = {
    {" 009 050 020", " 170 020, 170 045, 125 045, 125 140, 095 140, 095 045, 050 045, 050 020"},
    {" 013 190 020",
     " 290 020, 290 045, 220 045, 220 068, 270 068, 270 092, 220 092, 220 115, 290 115,"
     " 290 140, 190 140, 190 020"},
    {" 012 320 020",
     " 350 020, 350 068, 400 020, 440 020, 380 080, 440 140, 400 140, 350 092, 350 140,"
     " 320 140, 320 020"},
    {" 019 500 020",
     " 560 020, 590 050, 590 110, 560 140, 500 140, 470 110, 470 050, 500 020, 510 045,"
     " 550 045, 565 060, 565 100, 550 115, 510 115, 495 100, 495 060, 510 045, 500 020"},
};

int px(float v) { return static_cast<int>(std::lround(v)); }

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A 3-digit field of a letter text; -1 when it is not three digits.
int field(std::string_view s, int from) {
    const std::string digits = text::cols(s, from, from + 2);
    if (digits.size() != 3 || !all_digits(digits)) return -1;
    return static_cast<int>(text::val(digits));
}

void print_at(Display& d, int row, int col, int colour, std::string_view s) {
    d.color(colour);
    d.locate(row, col);
    d.print(s, false);
}

}  // namespace

const std::vector<OutlineLetter>& title_letters() { return kLetters; }

std::vector<std::pair<int, int>> outline_points(const OutlineLetter& letter) {
    const int n = field(letter.header, 2);
    const int x = field(letter.header, 6);
    const int y = field(letter.header, 10);
    if (n < 1 || x < 0 || y < 0) return {};
    std::vector<std::pair<int, int>> points{{x, y}};
    for (int j = 1; j < n; ++j) {
        const int xj = field(letter.points, 9 * (j - 1) + 2);
        const int yj = field(letter.points, 9 * (j - 1) + 6);
        if (xj < 0 || yj < 0) return {};
        points.emplace_back(xj, yj);
    }
    return points;
}

void draw_title_screen(Program& p) {
    Display& d = p.io.display;
    const float k = p.map.Geometry.W;
    d.cls();
    p.messaging.MessageWindowShown = 0;

    // 1. the name in outline letters
    for (const OutlineLetter& letter : kLetters) {
        const auto points = outline_points(letter);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const auto [x1, y1] = points[i - 1];
            const auto [x2, y2] = points[i];
            d.line(x1, px((static_cast<float>(y1) * k + 20) * 0.8f), x2,
                   px((static_cast<float>(y2) * k + 20) * 0.8f), 11);
        }
    }
    // 2.-3. the subtitle and the rights line in their frames
    d.box(17, px(176 * k), 624, px(230 * k), 12);
    print_at(d, 14, 8, 14, "T R A C K I N G   E V E R Y   K N O W N   O B J E C T");
    print_at(d, 11, 5, 11,
             "Free for amateur radio use.  Given as it is, with no warranty of any kind.");
    d.box(17, px(140 * k), 624, px(154 * k), 11);
    // 4. the version
    print_at(d, 16, 12, 15, "HAM Radio Version " + p.core.Version);
    // 5. the mark and the outer frame
    print_at(d, 9, 76, 11, "TM");
    d.box(0, 0, 638, px(21 * 14 * k), 14);
    // 6. the warning
    print_at(d, 18, 12, 14, "*** WARNING!   NOT TO BE USED AS AN AID TO NAVIGATION! ***");
    d.box(76, px(238 * k), 562, px(252 * k), 14);
    d.color(7);
    d.present();
}
