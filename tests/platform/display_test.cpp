/*
 * Checks the 640-pixel-wide screen: lines, boxes, circles, fills, text, modes, stamps, screenshots
 * and fonts, and the signal that asks for a screenshot. Many tests feed two displays the same
 * steps, one through the call under test and one through a plainer way, and compare all pixels.
 * Their random input has fixed seeds, so a failure repeats. Printed text may wait undrawn until
 * pixels() or a drawing needs it, so where pixels() is called matters. Printing the same text
 * again shows whether cells that were drawn over have forgotten their glyph.
 */
#include "platform/display.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>

#include "platform/font.h"
#include "platform/headless.h"
#include "platform/posix/signals.h"

namespace {

// Starts inside out, with the minimums above any coordinate and the maximums at -1, so the first
// matching pixel sets all four. A count of 0 means the colour is nowhere on the screen.
struct Extent {
    int min_x = 1 << 30, max_x = -1, min_y = 1 << 30, max_y = -1, count = 0;
};

Extent extent_of(const Display& d, int color) {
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

// Two random numbers in the name keep test runs at the same time apart. The caller deletes the
// folder.
std::filesystem::path fresh_dir() {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("teko_display_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Reads a PNG back as RGB bytes.
bool read_png(const std::string& path, int& w, int& h, std::vector<std::uint8_t>& rgb) {
    // libpng wants the structure zeroed and its version set before the first call. That call reads
    // the header and fills in the width and height.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format must be set before the size is computed from it. It also makes libpng convert
    // whatever the file holds to three bytes a pixel, with no padding between rows.
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    return true;
}

}  // namespace

TEST(DisplayLine, DotPatternStartsWithHighBitAndRepeats) {
    Display d;
    d.fill_box(0, 0, 639, 20, 3);
    // From x = 10 the dots are on to 13, off from 14 to 21 and on from 22 to 25; the pattern
    // starts again at 26.
    d.line(10, 5, 45, 5, 12, 0xF00F);  // on 4, off 8, on 4, then again
    for (int x = 10; x <= 45; ++x) {
        const int bit = (x - 10) % 16;
        const bool on = bit < 4 || bit >= 12;
        EXPECT_EQ(d.point(x, 5), on ? 12 : 3) << "x=" << x;
    }
    EXPECT_EQ(d.point(46, 5), 3);
    // The pattern runs from the first end given, whichever way the line goes.
    d.line(100, 19, 100, 0, 9, 0x8000);
    // Only the first of 16 dots is on. Counted upward from y = 19, that gives 19 and 19 - 16 = 3;
    // counted from the top end it would give 0 and 16.
    for (int y = 0; y <= 19; ++y)
        EXPECT_EQ(d.point(100, y), (y == 19 || y == 3) ? 9 : 3) << "y=" << y;
}

// A line that starts or ends off the screen shows the pixels, in the pattern's
// phases, of a walk from its first end to its last: checked against such a walk.
TEST(DisplayLine, LinesReachingOffTheScreenShowTheWalksPixels) {
    std::mt19937 rng(11);
    // The range is much larger than the 640x350 screen, so many lines begin, end or pass wholly
    // outside it.
    std::uniform_int_distribution<int> coord(-1500, 2100);
    std::uniform_int_distribution<int> near(-3, 3);
    for (int n = 0; n < 3000; ++n) {
        int x1 = coord(rng), y1 = coord(rng) / 2, x2 = coord(rng), y2 = coord(rng) / 2;
        if (n % 3 == 0) x2 = x1 + near(rng) * 200, y2 = y1 + near(rng);  // nearly level
        if (n % 3 == 1) y2 = y1 + near(rng) * 150, x2 = x1 + near(rng);  // nearly upright
        const auto pattern = static_cast<std::uint16_t>(rng());
        Display d;
        d.line(x1, y1, x2, y2, 12, pattern);
        std::vector<std::uint8_t> want(640 * 350, 0);
        long long ax = x1, ay = y1;
        const long long dx = std::llabs(x2 - x1), dy = -std::llabs(y2 - y1);
        const long long sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
        // The error term decides whether a step moves in x, in y or in both. From (0, 0) to (4,
        // 2), dx is 4, dy is -2 and err starts at 2, which gives (0, 0), (1, 1), (2, 1), (3, 2)
        // and (4, 2).
        long long err = dx + dy;
        for (unsigned phase = 0;; ++phase) {
            // The phase also counts the steps outside the screen, so a line coming in over the
            // edge shows the pattern at its true step. Only the visible points are written, which
            // keeps the index inside the buffer.
            if ((pattern & (0x8000u >> (phase & 15u))) && ax >= 0 && ay >= 0 && ax < 640 &&
                ay < 350)
                want[static_cast<std::size_t>(ay * 640 + ax)] = 12;
            if (ax == x2 && ay == y2) break;
            const long long e2 = 2 * err;
            if (e2 >= dy) err += dy, ax += sx;
            if (e2 <= dx) err += dx, ay += sy;
        }
        ASSERT_TRUE(std::ranges::equal(d.pixels(), want))
            << "line " << x1 << "," << y1 << " to " << x2 << "," << y2 << " pattern " << pattern;
    }
}

// The pixels of a walk from (x1, y1) to (x2, y2), each with its step's
// pattern bit: the plain walk the line's pixels must match.
template <typename Dot>
void walk_of(int x1, int y1, int x2, int y2, Dot dot) {
    long long ax = x1, ay = y1;
    const long long dx = std::llabs(x2 - x1), dy = -std::llabs(y2 - y1);
    const long long sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    long long err = dx + dy;
    for (unsigned phase = 0;; ++phase) {
        // The dot is handed over before the test for the end, so both ends are included and a line
        // of no length still gives one dot.
        dot(static_cast<int>(ax), static_cast<int>(ay), phase & 15u);
        if (ax == x2 && ay == y2) break;
        const long long e2 = 2 * err;
        if (e2 >= dy) err += dy, ax += sx;
        if (e2 <= dx) err += dx, ay += sy;
    }
}

// A line over a screen of text (drawn or still waiting), fills and loose
// pixels sets the pixels that setting its walk's pixels one by one sets, and
// its cells forget their text just as those: the same text printed again
// over both screens shows the same.
TEST(DisplayLine, ALineOverAnyScreenIsItsWalksPixelsSetOneByOne) {
    for (const DisplayMode mode : {DisplayMode::Ega, DisplayMode::Cga16, DisplayMode::Cga2}) {
        std::mt19937 rng(41);
        auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        for (int round = 0; round < 400; ++round) {
            Display lined, plain;
            lined.set_mode(mode);
            plain.set_mode(mode);
            const int h = lined.height();
            std::vector<std::pair<int, std::string>> texts;
            for (int n = any(12); n > 0; --n) {
                std::string text;
                // About a third of the characters are forced to blanks, so that lines cross empty
                // cells as well as glyphs.
                for (int k = 1 + any(60); k > 0; --k)
                    text += static_cast<char>(any(3) ? 32 + any(95) : 32);
                texts.emplace_back(1 + any(Display::kTextRows), std::move(text));
            }
            const int fg = any(16), bg = any(16);
            auto print_texts = [&](Display& d) {
                d.color(fg, bg);
                for (const auto& [row, text] : texts) {
                    d.locate(row, 1);
                    d.print(text, false);
                }
            };
            // Text, then drawings over some of it, then text again that waits.
            const int boxes = any(8), dots = any(400), lines = any(4);
            const auto seed = static_cast<unsigned>(rng());
            for (Display* d : {&lined, &plain}) {
                // Both displays need the same drawings, so each pass starts its own generator from
                // the one seed. Calling any() in this loop instead would give the second display
                // other values and make the comparison meaningless.
                std::mt19937 same(seed);
                auto pick = [&](int n) {
                    return static_cast<int>(same() % static_cast<unsigned>(n));
                };
                print_texts(*d);
                // In about half of the rounds the text is put into the pixels here; in the others
                // it may still be waiting when the drawings arrive. Both paths must end in the
                // same picture.
                if (pick(2)) (void)d->pixels();
                for (int n = 0; n < boxes; ++n) {
                    const int x = pick(680) - 20, y = pick(h + 20) - 10;
                    d->fill_box(x, y, x + pick(200), y + pick(60), pick(16));
                }
                for (int n = 0; n < dots; ++n) d->pset(pick(640), pick(h), pick(16));
                for (int n = 0; n < lines; ++n)
                    d->line(pick(640), pick(h), pick(640), pick(h), pick(16));
                if (pick(2)) {
                    d->color(pick(16), pick(16));
                    d->locate(1 + pick(Display::kTextRows), 1 + pick(Display::kTextCols));
                    d->print(std::string(static_cast<std::size_t>(pick(120)), 'X'), false);
                }
            }
            for (int n = 1 + any(4); n > 0; --n) {
                // x runs from -130 to 769 and y from -100 to h + 99, so the ends fall on the
                // screen and past all four of its edges.
                int x1 = any(900) - 130, y1 = any(h + 200) - 100, x2 = any(900) - 130,
                    y2 = any(h + 200) - 100;
                if (any(3) == 0) y2 = y1 + any(9) - 4;  // nearly level
                const int colour = any(16);
                const auto pattern = static_cast<std::uint16_t>(any(2) ? 0xFFFF : rng());
                lined.line(x1, y1, x2, y2, colour, pattern);
                // The plain display gets the same line as single pixels, only where the pattern
                // bit is on. Points off the screen are passed along too, so this also relies on
                // pset ignoring them.
                walk_of(x1, y1, x2, y2, [&](int x, int y, unsigned step) {
                    if (pattern & (0x8000u >> step)) plain.pset(x, y, colour);
                });
                const std::string name = "mode " + std::to_string(static_cast<int>(mode)) +
                                         " round " + std::to_string(round) + " line " +
                                         std::to_string(x1) + "," + std::to_string(y1) + " to " +
                                         std::to_string(x2) + "," + std::to_string(y2);
                ASSERT_TRUE(std::ranges::equal(lined.pixels(), plain.pixels())) << name;
            }
            // The cells a line crossed must be drawn again although their text has not changed. A
            // cell that still counted as showing its glyph could be skipped, and the line would
            // stay visible in it.
            print_texts(lined);
            print_texts(plain);
            ASSERT_TRUE(std::ranges::equal(lined.pixels(), plain.pixels()))
                << "text again, mode " << static_cast<int>(mode) << " round " << round;
        }
    }
}

TEST(DisplayLine, WildCoordinatesAreCutToTheScreen) {
    Display d;
    // The ends are 4,000,000,000 apart, more than a 32-bit int can hold, so the distance needs
    // wider arithmetic. Visiting each step of such a line would also take far too long.
    d.line(-2000000000, 100, 2000000000, 100, 14);
    EXPECT_EQ(d.point(0, 100), 14);
    EXPECT_EQ(d.point(639, 100), 14);
    d.line(-5, -5, 2000000, 2000000, 10, 0xFF00);
    // The diagonal reaches (0, 0) at step 5, while the first eight dots of the pattern are on, so
    // at least the dots of steps 5 to 7 are visible.
    EXPECT_NE(extent_of(d, 10).count, 0);
}

TEST(DisplayBox, OutlineAndFilledCorners) {
    Display d;
    d.box(30, 40, 10, 20, 5);  // corners in either order
    for (auto [x, y] : {std::pair{10, 20}, {30, 20}, {10, 40}, {30, 40}, {20, 20}, {10, 30}})
        EXPECT_EQ(d.point(x, y), 5) << x << "," << y;
    EXPECT_EQ(d.point(20, 30), 0);
    EXPECT_EQ(d.point(9, 20), 0);
    EXPECT_EQ(d.point(31, 40), 0);

    d.fill_box(110, 140, 100, 120, 6);
    const Extent e = extent_of(d, 6);
    EXPECT_EQ(e.min_x, 100);
    EXPECT_EQ(e.max_x, 110);
    EXPECT_EQ(e.min_y, 120);
    EXPECT_EQ(e.max_y, 140);
    // Both edges belong to the box: 100 to 110 is 11 columns and 120 to 140 is 21 rows.
    EXPECT_EQ(e.count, 11 * 21);
    d.fill_box(-50, -50, 5, 5, 7);  // partly off screen
    EXPECT_EQ(d.point(0, 0), 7);
    EXPECT_EQ(d.point(5, 5), 7);
}

// A box over text rows, printed again and outlined again and again as the
// heard lists do, shows what its four lines show, whatever part of a row
// and of its cells it spans.
TEST(DisplayBox, AnOutlineOverTextIsItsFourLines) {
    for (const DisplayMode mode : {DisplayMode::Ega, DisplayMode::Cga16, DisplayMode::Cga2}) {
        Display boxed, lined;
        boxed.set_mode(mode);
        lined.set_mode(mode);
        std::mt19937 rng(31);
        auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const int h = boxed.cell_height();
        for (int step = 0; step < 4000; ++step) {
            const int row = 1 + any(Display::kTextRows), colour = any(16);
            // Most often the top, or the bottom, is that of the text row itself: with cells 14
            // high, row 2 spans y = 14 to 27. Otherwise the edge falls inside a cell or in a row
            // further down.
            const int top = (row - 1) * h + (any(3) ? 0 : any(h)),
                      bottom = any(3) ? row * h - 1 : top + any(2 * h);
            // Ends at the screen's edges, at a cell's edges or anywhere.
            auto end_x = [&](int edge) {
                switch (any(5)) {
                    case 0:
                        return any(700) - 30;
                    case 1:
                        return 8 * any(80);
                    case 2:
                        return 8 * any(80) + 7;
                    default:
                        return edge;
                }
            };
            // The two ends are picked separately, so x1 may lie to the right of x2 and the box has
            // to take them in either order.
            const int x1 = end_x(0), x2 = end_x(639);
            std::string text;
            for (int k = any(3) ? 80 : any(80); k > 0; --k)
                text += static_cast<char>(any(4) ? 32 + any(95) : 32);
            const int fg = any(3) ? 7 : any(16), bg = any(3) ? 0 : any(16);
            // A quarter of the steps prints nothing, so the outline goes over whatever the earlier
            // steps left there.
            const bool printed = any(4) != 0;
            const int col = 1 + (any(3) ? 0 : any(80));
            for (Display* d : {&boxed, &lined}) {
                d->color(fg, bg);
                if (printed) {
                    d->locate(row, col);
                    d->print(text, false);
                }
                if (d == &boxed) {
                    d->box(x1, top, x2, bottom, colour);
                } else {
                    d->line(x1, top, x2, top, colour);
                    d->line(x1, bottom, x2, bottom, colour);
                    d->line(x1, top, x1, bottom, colour);
                    d->line(x2, top, x2, bottom, colour);
                }
            }
            // Comparing makes both displays draw their waiting text. Doing it at each step would
            // mean that text never waits through several outlines, so it is done about once in 50
            // steps.
            if (any(50) == 0) {
                ASSERT_TRUE(std::ranges::equal(boxed.pixels(), lined.pixels()))
                    << "mode " << static_cast<int>(mode) << " step " << step;
            }
        }
        EXPECT_TRUE(std::ranges::equal(boxed.pixels(), lined.pixels()))
            << "mode " << static_cast<int>(mode);
    }
}

// The default aspect, asked for with -1, is rows / 640 * 4 / 3. With 350 rows that is 0.729, so a
// radius of 100 is 73 high; with 200 rows it is 0.417, which gives 42. Up to 1 the aspect shortens
// the vertical radius. Above 1 it shortens the horizontal one instead: 100 / 2 = 50.
TEST(DisplayCircle, UsesTheModesAspect) {
    struct Case {
        DisplayMode mode;
        float aspect;
        int rx, ry;
    } cases[] = {
        {DisplayMode::Ega, -1.0f, 100, 73},    // 640x350 on a 4:3 screen
        {DisplayMode::Cga16, -1.0f, 100, 42},  // 640x200
        {DisplayMode::Ega, 1.0f, 100, 100},
        {DisplayMode::Ega, 2.0f, 50, 100},  // above 1 the radius is the vertical one
    };
    for (const Case& c : cases) {
        Display d;
        ASSERT_TRUE(d.set_mode(c.mode));
        d.circle(320, 100, 100, 15, 0.0f, 0.0f, c.aspect);
        const Extent e = extent_of(d, 15);
        const std::string name =
            "aspect " + std::to_string(c.aspect) + " rows " + std::to_string(d.height());
        EXPECT_EQ(e.max_x - 320, c.rx) << name;
        EXPECT_EQ(320 - e.min_x, c.rx) << name;
        EXPECT_EQ(e.max_y - 100, c.ry) << name;
        EXPECT_EQ(100 - e.min_y, c.ry) << name;
    }
    Display ega;
    EXPECT_NEAR(ega.mode_aspect(), 0.729f, 0.001f);
}

// Small whole circles, the station marks among them, anywhere on a screen
// of text (drawn or waiting) and drawings, set the pixels that setting the
// midpoint walk's points one by one sets, clipped at the screen's edges; and
// their cells forget their text as those do.
TEST(DisplayCircle, ASmallCircleIsItsWalksPointsSetOneByOne) {
    // The points of the walk, in all four quadrants.
    auto walk = [](Display& d, int cx, int cy, long long rx, long long ry, int colour) {
        // Points on an axis are set twice, which is harmless because the colour is the same.
        auto plot4 = [&](long long x, long long y) {
            for (const auto& [px, py] : {std::pair{x, y}, {-x, y}, {x, -y}, {-x, -y}})
                d.pset(static_cast<int>(cx + px), static_cast<int>(cy + py), colour);
        };
        // A small radius can round to no height: 1 in a 200-row mode gives floor(0.417 + 0.5) = 0.
        // The walk below would then set only the centre, so the flat line is drawn here.
        if (ry == 0) {
            for (long long x = -rx; x <= rx; ++x) plot4(x, 0);
            return;
        }
        const double rx2 = static_cast<double>(rx * rx), ry2 = static_cast<double>(ry * ry);
        long long x = 0, y = ry;
        double px = 0, py = 2 * rx2 * static_cast<double>(y);
        double p = ry2 - rx2 * static_cast<double>(ry) + 0.25 * rx2;
        // The flatter part of the curve, where x moves at each step. px and py hold 2 * ry2 * x
        // and 2 * rx2 * y, and they meet where the slope reaches 1. A negative p means the
        // midpoint lies inside the ellipse, so y stays.
        while (px < py) {
            plot4(x, y);
            ++x, px += 2 * ry2;
            if (p < 0) {
                p += ry2 + px;
            } else {
                --y, py -= 2 * rx2;
                p += ry2 + px - py;
            }
        }
        // The steep part moves y at each step, so p is worked out afresh for the midpoint at x +
        // 0.5 and y - 1. From here a positive p means outside, and x stays.
        p = ry2 * (static_cast<double>(x) + 0.5) * (static_cast<double>(x) + 0.5) +
            rx2 * (static_cast<double>(y) - 1.0) * (static_cast<double>(y) - 1.0) - rx2 * ry2;
        // y = 0 is included, since the leftmost and rightmost points lie there.
        for (; y >= 0; --y) {
            plot4(x, y);
            py -= 2 * rx2;
            if (p > 0) {
                p += rx2 - py;
            } else {
                ++x, px += 2 * ry2;
                p += rx2 - py + px;
            }
        }
    };
    for (const DisplayMode mode : {DisplayMode::Ega, DisplayMode::Cga16, DisplayMode::Cga2}) {
        std::mt19937 rng(43);
        auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        Display drawn, plain;
        drawn.set_mode(mode);
        plain.set_mode(mode);
        const int h = drawn.height();
        for (int step = 0; step < 6000; ++step) {
            // Kind 0 prints, kind 1 fills a small box and the other four draw a circle, so circles
            // often overlap one another as well as text.
            const int kind = any(6);
            const int colour = any(16), row = 1 + any(25), col = 1 + any(80);
            const int x = any(680) - 20, y = any(h + 40) - 20;
            std::string text;
            for (int k = any(40); k > 0; --k) text += static_cast<char>(32 + any(95));
            const int r = any(10);
            const float aspect =
                std::array{-1.0f, 1.0f, 2.0f, 0.5f}[static_cast<std::size_t>(any(4))];
            if (kind == 0) {  // text, waiting
                for (Display* d : {&drawn, &plain}) {
                    d->color(colour, any(2) ? 0 : -1);
                    d->locate(row, col);
                    d->print(text, false);
                }
            } else if (kind == 1) {
                for (Display* d : {&drawn, &plain}) d->fill_box(x, y, x + 9, y + 5, colour);
            } else {
                drawn.circle(x, y, r, colour, 0.0f, 0.0f, aspect);
                // The radii the circle should use, with halves rounded up. A radius of 9 at aspect
                // 2 stays 9 high and becomes floor(4.5 + 0.5) = 5 wide.
                const double a = aspect < 0 ? static_cast<double>(plain.mode_aspect())
                                            : static_cast<double>(aspect);
                long long rx = r, ry = r;
                if (a <= 1.0)
                    ry = static_cast<long long>(std::floor(r * a + 0.5));
                else
                    rx = static_cast<long long>(std::floor(r / a + 0.5));
                walk(plain, x, y, rx, ry, colour);
            }
            if (any(40) == 0) {
                ASSERT_TRUE(std::ranges::equal(drawn.pixels(), plain.pixels()))
                    << "mode " << static_cast<int>(mode) << " step " << step;
            }
        }
        // The same text printed again over both.
        for (Display* d : {&drawn, &plain}) {
            d->color(7, 0);
            for (int r = 1; r <= Display::kTextRows; ++r) {
                d->locate(r, 1);
                d->print(std::string(80, 'o'), false);
            }
        }
        EXPECT_TRUE(std::ranges::equal(drawn.pixels(), plain.pixels()))
            << "text again, mode " << static_cast<int>(mode);
    }
}

TEST(DisplayCircle, ArcRunsCounterClockwiseFromStartToEnd) {
    constexpr float pi = std::numbers::pi_v<float>;
    Display d;
    // Angles are in radians from the east, and y grows downward, so the north point of this circle
    // is y = 175 - 100 = 75.
    d.circle(320, 175, 100, 14, 0.0f, pi / 2, 1.0f);  // east to north
    Extent e = extent_of(d, 14);
    EXPECT_EQ(d.point(420, 175), 14);
    EXPECT_EQ(d.point(320, 75), 14);
    EXPECT_GE(e.min_x, 320);
    EXPECT_LE(e.max_y, 175);

    Display wrap;  // from south through east to north: the right half
    // The start angle is larger than the end angle, so the arc has to go on through 0: from three
    // quarters of a turn past the east point to a quarter.
    wrap.circle(320, 175, 100, 14, 3 * pi / 2, pi / 2, 1.0f);
    e = extent_of(wrap, 14);
    EXPECT_GE(e.min_x, 320);
    EXPECT_EQ(e.min_y, 75);
    EXPECT_EQ(e.max_y, 275);

    Display radii;  // negative angles also draw the radius to their end
    // Zero is not negative, so a tiny negative angle stands in for it to ask for the radius at the
    // east end.
    radii.circle(320, 175, 50, 11, -0.0001f, -pi, 1.0f);
    // 345 and 295 lie 25 pixels to either side of the centre, halfway along the two radii, where
    // the arc itself never comes.
    EXPECT_EQ(radii.point(345, 175), 11);
    EXPECT_EQ(radii.point(295, 175), 11);
    EXPECT_EQ(radii.point(320, 125), 11);  // the arc's top
    EXPECT_EQ(radii.point(320, 225), 0);   // the lower half stays empty
}

TEST(DisplayPaint, FillStopsAtTheBorderColour) {
    Display d;
    d.box(100, 100, 200, 150, 4);
    d.line(120, 110, 180, 110, 2);  // another colour inside is painted over
    d.box(300, 100, 320, 120, 4);   // a separate shape stays empty
    d.paint(150, 125, 9, 4);
    EXPECT_EQ(d.point(150, 125), 9);
    EXPECT_EQ(d.point(101, 101), 9);
    EXPECT_EQ(d.point(150, 110), 9);
    EXPECT_EQ(d.point(100, 100), 4);
    EXPECT_EQ(d.point(200, 125), 4);
    EXPECT_EQ(d.point(99, 125), 0);
    EXPECT_EQ(d.point(310, 110), 0);
    // The inside runs from 101 to 199 and from 101 to 149, which makes 99 * 49 pixels. The count
    // shows that the line of colour 2 was covered too and that nothing leaked out.
    EXPECT_EQ(extent_of(d, 9).count, 99 * 49);

    d.paint(0, 0, 1, 4);  // the whole screen outside the boxes, without recursion
    EXPECT_EQ(d.point(639, 349), 1);
    // The second box is closed by colour 4, so its inside stays 0 although everything around it is
    // filled.
    EXPECT_EQ(d.point(310, 110), 0);
    EXPECT_EQ(d.point(150, 125), 9);
    d.paint(100, 100, 3, 4);  // starting on the border does nothing
    EXPECT_EQ(d.point(100, 100), 4);
}

// Filling in the border's own colour fills the same pixels as filling in
// another colour bounded by it, over lines, boxes and text still waiting.
TEST(DisplayPaint, FillInTheBorderColourTakesTheSamePixels) {
    for (const DisplayMode mode : {DisplayMode::Ega, DisplayMode::Cga16}) {
        std::mt19937 rng(41);
        auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        for (int round = 0; round < 40; ++round) {
            Display same, other;
            same.set_mode(mode);
            other.set_mode(mode);
            for (int n = 20 + any(40); n > 0; --n) {
                // Colours 0-7 only: 12 is left for the other fill.
                const int a = any(640), b = any(350), c = any(640), e = any(350), colour = any(8);
                const int op = any(4), size = any(80), back = any(2) ? 0 : colour;
                std::string text;
                for (int k = 1 + any(20); k > 0; --k) text += static_cast<char>(32 + any(95));
                for (Display* d : {&same, &other}) {
                    if (op == 0) {
                        d->line(a, b, c, e, colour);
                    } else if (op == 1) {
                        d->box(a, b, a + size, b + 14, colour);
                    } else if (op == 2) {
                        d->circle(a, b, 5 + size / 4, colour);
                    } else {
                        d->color(colour, back);
                        d->locate(1 + b % 25, 1 + a % 80);
                        d->print(text, false);
                    }
                }
            }
            const int x = any(640), y = any(350), border = any(8);
            // Here the filled pixels look just like the border, so the fill can't tell by colour
            // where it has been. The other display fills in 12, which nothing else drew, and so
            // marks exactly the pixels that should be taken.
            same.paint(x, y, border, border);
            other.paint(x, y, 12, border);
            std::vector<std::uint8_t> expected(other.pixels().begin(), other.pixels().end());
            // Turning 12 back into the border colour gives the picture that the first fill should
            // have made.
            for (auto& px : expected)
                if (px == 12) px = static_cast<std::uint8_t>(border);
            ASSERT_TRUE(std::ranges::equal(same.pixels(), expected))
                << "mode " << static_cast<int>(mode) << " round " << round;
        }
    }
}

// A filled box sets the pixels of setting each of its pixels, cells it
// covers whole or in part, and text printed again over it afterwards shows
// the same on both.
TEST(DisplayBox, FilledBoxIsItsPixelsSetOneByOne) {
    for (const DisplayMode mode : {DisplayMode::Ega, DisplayMode::Cga16, DisplayMode::Cga2}) {
        std::mt19937 rng(43);
        auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        Display filled, dotted;
        filled.set_mode(mode);
        dotted.set_mode(mode);
        for (int round = 0; round < 300; ++round) {
            const int row = 1 + any(25), col = 1 + any(60), fg = any(16), bg = any(16);
            std::string text;
            for (int k = 1 + any(20); k > 0; --k)
                text += static_cast<char>(any(2) ? 32 : 33 + any(94));
            const int x1 = any(700) - 30, y1 = any(400) - 25;
            // x2 can be up to 10 left of x1 and y2 up to 5 above y1, so the corners come in either
            // order and some boxes are one pixel wide or high.
            const int x2 = x1 + any(120) - 10, y2 = y1 + any(60) - 5, colour = any(16);
            for (Display* d : {&filled, &dotted}) {
                d->color(fg, bg);
                d->locate(row, col);
                d->print(text, false);
            }
            filled.fill_box(x1, y1, x2, y2, colour);
            for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
                for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
                    dotted.pset(x, y, colour);
            ASSERT_TRUE(std::ranges::equal(filled.pixels(), dotted.pixels()))
                << "mode " << static_cast<int>(mode) << " round " << round;
            // Blanks in the box's colour over it, and the text again.
            for (Display* d : {&filled, &dotted}) {
                // A blank on this background has the same pixels as a cell the box has covered. A
                // display may skip drawing it, but it must still know what the cell holds when the
                // text is printed next.
                d->color(colour, colour);
                // The cell under the box's first corner: with cells 14 high, x1 = 20 and y1 = 30
                // give column 3 and row 3. Corners above or left of the screen count as 0, and the
                // remainders bring those past the other edges back into range.
                d->locate(1 + (std::max(y1, 0) / d->cell_height()) % 25,
                          1 + (std::max(x1, 0) / 8) % 80);
                d->print(std::string(static_cast<std::size_t>(1 + round % 12), ' '), false);
                d->color(fg, bg);
                d->locate(row, col);
                d->print(text, false);
            }
            ASSERT_TRUE(std::ranges::equal(filled.pixels(), dotted.pixels()))
                << "mode " << static_cast<int>(mode) << " round " << round << ", printed again";
        }
    }
}

TEST(DisplayModes, TwoColourModeDrawsOnlyBlackAndWhite) {
    Display d;
    ASSERT_TRUE(d.set_mode(DisplayMode::Cga2));
    EXPECT_EQ(d.height(), 200);
    // In this mode any colour other than 0 is stored as white, 15.
    d.pset(1, 1, 4);
    d.line(0, 10, 50, 10, 9);
    d.pset(2, 2, 0);
    EXPECT_EQ(d.point(1, 1), 15);
    EXPECT_EQ(d.point(25, 10), 15);
    EXPECT_EQ(d.point(2, 2), 0);
    d.box(10, 20, 30, 40, 12);
    // The box was drawn as 15. If the border stayed 12 here, the fill would find no pixel of that
    // colour, run through the outline and reach (5, 30).
    d.paint(20, 30, 6, 12);  // the border colour is mapped too
    EXPECT_EQ(d.point(20, 30), 15);
    EXPECT_EQ(d.point(5, 30), 0);
}

TEST(DisplayModes, RefusedModeLeavesTheScreenAsItWas) {
    auto presenter = std::make_unique<HeadlessPresenter>();
    // This has to be set before the presenter is moved into the display, because the pointer here
    // is empty afterwards.
    presenter->refuse(DisplayMode::Ega);
    Display d(std::move(presenter));
    EXPECT_FALSE(d.set_mode(DisplayMode::Ega));
    // A refusal must not stop a later change to another mode. The pixel buffer and the cell height
    // then follow the new mode: 200 rows over 25 text rows make cells 8 high.
    ASSERT_TRUE(d.set_mode(DisplayMode::Cga16));
    EXPECT_EQ(d.mode(), DisplayMode::Cga16);
    EXPECT_EQ(d.height(), 200);
    EXPECT_EQ(d.pixels().size(), 640u * 200u);
    EXPECT_EQ(d.cell_height(), 8);
}

TEST(DisplayText, GlyphInForegroundOnCellBackground) {
    // Without the font the glyphs have no dots, so the pixel checks below could not pass.
    if (Font::ega().blank()) GTEST_SKIP() << "console font Uni2-VGA14.psf.gz is not installed";
    Display d;
    d.fill_box(0, 0, 639, 349, 2);
    d.color(14, 1);
    d.locate(2, 3);
    d.print("A", false);
    EXPECT_EQ(d.text_cell(2, 3), 'A');
    EXPECT_EQ(d.cursor_col(), 4);
    // Row 2, column 3 starts at x = (3 - 1) * 8 and y = (2 - 1) * 14.
    const int x0 = 16, y0 = 14;
    // Row 7 of the 8x14 "A" is its bar: seven dots and one blank.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(d.point(x0 + x, y0 + 7), x < 7 ? 14 : 1) << x;
    for (int x = 0; x < 8; ++x) EXPECT_EQ(d.point(x0 + x, y0), 1) << x;  // top row blank
    EXPECT_EQ(d.point(x0 + 3, y0 + 2), 14);                              // the apex
    EXPECT_EQ(d.point(x0 - 1, y0 + 7), 2);  // the cell beside is untouched
    EXPECT_EQ(d.point(x0 + 8, y0 + 7), 2);
    EXPECT_EQ(d.point(x0, y0 + 14), 2);

    Display cga;
    ASSERT_TRUE(cga.set_mode(DisplayMode::Cga16));
    cga.color(10, 4);
    // The last cell of the screen. Filling it must not scroll right away, or the block would no
    // longer reach the corner pixel checked below.
    cga.locate(25, 80);
    cga.print("\xDB", false);  // the full block fills its 8x8 cell
    if (!Font::cga().blank()) {
        EXPECT_EQ(extent_of(cga, 10).count, 64);
    }
    EXPECT_EQ(cga.point(639, 199), 10);
}

TEST(DisplayText, PrintWrapsTabsAndEndsLines) {
    Display d;
    d.locate(3, 1);
    // 80 characters fill row 3 and five go to row 4; the line end then moves the cursor to row 5.
    d.print(std::string(85, 'x'));
    EXPECT_EQ(d.text_row(3), std::string(80, 'x'));
    EXPECT_EQ(d.text_row(4).substr(0, 6), "xxxxx ");
    EXPECT_EQ(d.cursor_row(), 5);
    EXPECT_EQ(d.cursor_col(), 1);

    d.locate(6, 1);
    // After column 80 the move to the next row waits for another character. The line end makes
    // that move itself, so the cursor stops at row 7 and not at 8.
    d.print(std::string(80, 'y'));  // exactly one row: one line end, not two
    EXPECT_EQ(d.cursor_row(), 7);

    d.locate(8, 1);
    // The tab goes to the next stop of eight, so c lands in column 9. The carriage return and line
    // feed together end one line, which puts d on row 9.
    d.print("ab\tc\r\nd\n", false);
    EXPECT_EQ(d.text_row(8).substr(0, 10), "ab      c ");
    EXPECT_EQ(d.text_row(9).substr(0, 2), "d ");
    EXPECT_EQ(d.cursor_row(), 10);

    d.locate(11, 1);
    d.print("0123456789", false);
    d.locate(11, 1);
    d.print("ab", false);
    // The cursor stands in column 3, so columns 3 to 5 are blanked and the bar goes into column 6.
    // The old 6789 after it stays.
    d.tab(6);  // blanks over what was there
    d.print("|", false);
    EXPECT_EQ(d.text_row(11).substr(0, 10), "ab   |6789");
    d.tab(3);  // already past it: the next row
    EXPECT_EQ(d.cursor_row(), 12);
    EXPECT_EQ(d.cursor_col(), 3);
}

// Long texts with control characters anywhere in them, among glyphs of low
// codes, show the same text, cursor and pixels whether printed whole or a
// character at a time (a carriage return and its line feed kept together).
TEST(DisplayText, TextPrintedWholeOrInPiecesShowsTheSame) {
    std::mt19937 rng(5);
    auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Display whole, pieces;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        for (int k = any(200); k > 0; --k) {
            const int kind = any(20);
            // About one character in 20 is a return, line feed, bell or tab, and one in 20 is any
            // code below 16. The rest come from 32 to 255.
            text += static_cast<char>(kind == 0   ? "\r\n\a\t"[any(4)]
                                      : kind == 1 ? any(16)
                                                  : 32 + any(224));
        }
        const int row = 1 + any(25), col = 1 + any(80), colour = any(16);
        const bool line_end = any(2) != 0;
        for (Display* d : {&whole, &pieces}) {
            d->color(colour, colour / 3);
            d->locate(row, col);
        }
        whole.print(text, line_end);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::size_t n =
                text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            pieces.print(std::string_view(text).substr(i, n), false);
            i += n - 1;
        }
        // The line end of the whole print comes after its last character, so the pieces get theirs
        // from an empty print, which also works when the text itself is empty.
        if (line_end) pieces.print("", true);
        ASSERT_EQ(whole.text_dump(), pieces.text_dump()) << "round " << round;
        ASSERT_EQ(whole.cursor_row(), pieces.cursor_row()) << "round " << round;
        ASSERT_EQ(whole.cursor_col(), pieces.cursor_col()) << "round " << round;
        // The pixels are read only now and then, so text printed in several rounds can pile up
        // undrawn before the two pictures are compared.
        if (round % 20 == 0) {
            ASSERT_TRUE(std::ranges::equal(whole.pixels(), pieces.pixels())) << "round " << round;
        }
    }
}

TEST(DisplayText, LineEndOnTheBottomRowScrollsTextAndPixels) {
    Display d;
    d.locate(1, 1);
    d.print("first");
    d.print("second");
    // Row 2 starts at y = 14, so scrolling by one row has to carry this dot from y = 17 to y = 3,
    // along with the text.
    d.pset(5, 14 + 3, 13);  // a dot inside row 2
    d.color(7, 4);
    d.locate(25, 1);
    d.print("bottom");
    EXPECT_EQ(d.text_row(1).substr(0, 7), "second ");
    EXPECT_EQ(d.text_row(24).substr(0, 7), "bottom ");
    EXPECT_EQ(d.text_row(25), std::string(80, ' '));
    EXPECT_EQ(d.cursor_row(), 25);
    EXPECT_EQ(d.point(5, 3), 13);
    // The new bottom row covers y = 336 to 349. Both its first and last pixel rows are checked,
    // each at a different end.
    EXPECT_EQ(d.point(0, 349), 4);  // the new row has the background colour
    EXPECT_EQ(d.point(639, 336), 4);

    d.locate(25, 79);
    // a and b take the last two columns. Only c needs a new row, so the screen scrolls first and
    // ab is found on row 24.
    d.print("abc", false);  // runs off the last column: wraps and scrolls
    EXPECT_EQ(d.text_row(24).substr(78), "ab");
    EXPECT_EQ(d.text_row(25).substr(0, 2), "c ");
}

TEST(DisplayText, ClsTextScreenAndDump) {
    Display d;
    d.color(7, 1);
    d.locate(4, 5);
    d.print("N 39\xF8 W  ");
    // The dump drops the blanks at the end of a row, so each of the three empty rows above the
    // text is just a line end.
    EXPECT_EQ(d.text_dump().substr(0, 3), "\n\n\n");
    // Byte 0xF8 is the degree sign in the PC character set and comes out as UTF-8. The four blanks
    // before the text are kept, and the two after it are cut.
    EXPECT_NE(d.text_dump().find("    N 39\u00B0 W\n"), std::string::npos);
    d.text_screen(true);
    EXPECT_TRUE(d.in_text_screen());
    // Entering the text screen clears the text and fills the pixels with the current background,
    // 1.
    EXPECT_EQ(d.text_row(4), std::string(80, ' '));
    EXPECT_EQ(d.point(320, 175), 1);
    d.text_screen(false);
    EXPECT_FALSE(d.in_text_screen());
    EXPECT_EQ(d.cursor_row(), 1);
}

// Text is drawn into the pixels only when something looks at them or draws
// over them. A screen looked at after every step and one looked at only at
// the end must hold the same pixels, whatever mix of text and graphics made
// them: text under lines, lines under text, the same text printed again,
// fills bounded by glyphs, scrolling.
TEST(DisplayText, PixelsAreTheSameWhenTheyAreLookedAtLateOrAfterEveryStep) {
    for (const DisplayMode mode : {DisplayMode::Ega, DisplayMode::Cga16, DisplayMode::Cga2}) {
        Display watched, unwatched;
        watched.set_mode(mode);
        unwatched.set_mode(mode);
        std::mt19937 rng(11);
        auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        for (int step = 0; step < 3000; ++step) {
            const int op = any(14);
            const int a = any(680) - 20, b = any(380) - 15, c = any(680) - 20, e = any(380) - 15;
            // All values are picked before the loop over the displays, even those the chosen step
            // does not use. Picking inside the loop would give the two displays different steps.
            const int colour = any(16), row = 1 + any(25), col = 1 + any(80);
            const int back = any(2) ? colour / 2 : -1, radius = any(60);
            const bool solid = any(2) != 0, line_end = any(4) == 0;
            std::string text;
            for (int k = any(90); k > 0; --k) text += static_cast<char>(any(3) ? 32 + any(95) : 32);
            for (Display* d : {&watched, &unwatched}) {
                switch (op) {
                    case 0:
                    case 1:
                    case 2:
                    case 3:
                        d->color(colour, back);
                        d->locate(row, col);
                        d->print(text, line_end);
                        break;
                    case 4:
                        d->line(a, b, c, e, colour, solid ? 0xFFFF : 0xF0F3);
                        break;
                    case 5:
                        d->line(a, b, c, b, colour, solid ? 0xFFFF : 0xCC0F);
                        break;
                    case 6:
                        d->line(a, b, a, e, colour, solid ? 0xFFFF : 0x8001);
                        break;
                    case 7:
                        d->box(a, b, c, e, colour);
                        break;
                    case 8:
                        d->fill_box(a, b, a + 20, b + 9, colour);
                        break;
                    case 9:
                        d->circle(a, b, radius, colour);
                        break;
                    case 10:
                        // colour ^ 5 always differs from colour, so the fill never has its own
                        // colour as its border; another test covers that case.
                        d->paint(a, b, colour, colour ^ 5);
                        break;
                    case 12:
                    case 13: {
                        // A text row printed and outlined, as the heard lists do.
                        const int h = d->cell_height();
                        d->color(colour, back);
                        d->locate(row, 1);
                        d->print(text, false);
                        // Adding 3 modulo 16 always gives another colour than the text's, so the
                        // outline stands out from the glyphs it crosses.
                        d->box(0, (row - 1) * h, 639, row * h - 1, (colour + 3) & 15);
                        break;
                    }
                    default:
                        d->pset(a, b, colour);
                        break;
                }
            }
            (void)watched.pixels();
        }
        EXPECT_TRUE(std::ranges::equal(unwatched.pixels(), watched.pixels()))
            << "mode " << static_cast<int>(mode);
    }
}

// A cell whose pixels anything drew over forgets the glyph it showed: the
// same text printed again over drawings of every kind shows just the text.
TEST(DisplayText, TextPrintedAgainOverDrawingsShowsOnlyTheText) {
    for (const DisplayMode mode : {DisplayMode::Ega, DisplayMode::Cga16, DisplayMode::Cga2}) {
        std::mt19937 rng(23);
        auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        for (int round = 0; round < 60; ++round) {
            std::vector<std::string> rows;
            for (int r = 0; r < Display::kTextRows; ++r) {
                std::string row;
                // Codes from 32 to 255 bring in glyphs that touch their cell's edges, such as the
                // full block, beside plain letters and blanks.
                for (int k = 0; k < Display::kTextCols; ++k)
                    row += static_cast<char>(any(3) ? 32 + any(224) : 32);
                rows.push_back(row);
            }
            const int fg = any(16), bg = any(16);
            // The rows are full width and there are as many as the screen has, so printing them
            // covers each cell. That is why nothing of the drawings may be left afterwards. No
            // line end is printed, since it would scroll on the last row.
            auto print_rows = [&](Display& d) {
                d.color(fg, bg);
                for (int r = 0; r < Display::kTextRows; ++r) {
                    d.locate(r + 1, 1);
                    d.print(rows[static_cast<std::size_t>(r)], false);
                }
            };
            Display plain, drawn_over;
            plain.set_mode(mode);
            drawn_over.set_mode(mode);
            print_rows(plain);
            print_rows(drawn_over);
            (void)drawn_over.pixels();  // the text is drawn before the drawings go over it
            for (int n = 1 + any(6); n > 0; --n) {
                const int a = any(700) - 30, b = any(400) - 25, c = any(700) - 30,
                          e = any(400) - 25;
                const int colour = any(16);
                const auto pattern = static_cast<std::uint16_t>(any(2) ? 0xFFFF : rng());
                switch (any(7)) {
                    case 0:
                    case 1:
                        drawn_over.line(a, b, c, e, colour, pattern);
                        break;
                    case 2:
                        drawn_over.line(a, b, c, b, colour, pattern);
                        break;
                    case 3:
                        drawn_over.line(a, b, a, e, colour, pattern);
                        break;
                    case 4:
                        drawn_over.circle(a, b, any(80), colour);
                        break;
                    case 5:
                        drawn_over.fill_box(a, b, a + any(40), b + any(30), colour);
                        break;
                    default:
                        drawn_over.box(a, b, c, e, colour);
                        break;
                }
            }
            print_rows(drawn_over);
            // The plain display never got the drawings, so a pixel that survived the second
            // printing shows up as a difference.
            ASSERT_TRUE(std::ranges::equal(plain.pixels(), drawn_over.pixels()))
                << "mode " << static_cast<int>(mode) << " round " << round;
        }
    }
}

// A stamp sets the same pixels as setting its dots one by one, over text
// waiting or drawn, near the edges and off them, and a cell it changed shows
// its text again when that text is printed again.
TEST(DisplayStamp, StampsLikeTheirDotsSetOneByOne) {
    for (const DisplayMode mode : {DisplayMode::Ega, DisplayMode::Cga16, DisplayMode::Cga2}) {
        Display stamped, dotted;
        stamped.set_mode(mode);
        dotted.set_mode(mode);
        std::mt19937 rng(31);
        auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        int row = 1, col = 1, colour = 7, back = 0;
        std::string text;
        for (int step = 0; step < 1500; ++step) {
            if (any(4) != 0) {  // else the last text again, where the stamps may have been
                row = 1 + any(25), col = 1 + any(80), colour = any(16);
                back = any(3) ? 0 : colour / 2;
                text.clear();
                for (int k = 1 + any(30); k > 0; --k)
                    text += static_cast<char>(any(3) ? 33 + any(94) : 32);
            }
            if (any(2) != 0) {
                for (Display* d : {&stamped, &dotted}) {
                    d->color(colour, back);
                    d->locate(row, col);
                    d->print(text, false);
                }
                // Only one of the displays is made to draw its text here. The other's may go on
                // waiting, and the result must not depend on that.
                if (any(3) == 0) (void)stamped.pixels();  // the text drawn before the stamp
                continue;
            }
            const int reach = 1 + any(20);
            std::vector<Display::StampDot> dots;
            for (int n = 1 + any(120); n > 0; --n) {
                const int c = any(16);
                // In the two-colour mode the ink is turned into 0 or 15 before the dot is made.
                // pset gets the same value below, so both displays are given equal colours.
                const auto ink =
                    static_cast<std::uint8_t>(mode == DisplayMode::Cga2 ? (c ? 15 : 0) : c);
                // Offsets run from -reach to reach, the bound that is also handed to stamp(). A
                // reach of 3 gives seven values, from -3 to 3.
                dots.push_back(Display::stamp_dot(any(2 * reach + 1) - reach,
                                                  any(2 * reach + 1) - reach, ink));
            }
            const int x = any(680) - 20, y = any(400) - 25;
            stamped.stamp(x, y, dots, reach);
            // Dots may fall on the same place with different inks. Set one by one, the last one
            // stays, so the stamp has to respect the order of its list.
            for (const Display::StampDot& dot : dots) dotted.pset(x + dot.dx, y + dot.dy, dot.ink);
        }
        EXPECT_TRUE(std::ranges::equal(stamped.pixels(), dotted.pixels()))
            << "mode " << static_cast<int>(mode);
    }
}

TEST(PcCharset, MapsThePcCharacterSet) {
    EXPECT_EQ(Display::pc_to_unicode(248), U'\u00B0');
    EXPECT_EQ(Display::pc_to_unicode('A'), U'A');
    EXPECT_EQ(Display::pc_to_unicode(0x80), U'\u00C7');
    EXPECT_EQ(Display::pc_to_unicode(0xDB), U'\u2588');
    EXPECT_EQ(Display::pc_to_unicode(0x01), U'\u263A');
    EXPECT_EQ(Display::pc_to_unicode(0xFF), U'\u00A0');
    // Going to Unicode and back must return each code from 1 to 255, so no two of them may share a
    // character. Code 0 is left out.
    for (int c = 1; c < 256; ++c)
        EXPECT_EQ(pc_charset::from_unicode(Display::pc_to_unicode(static_cast<unsigned char>(c))),
                  c)
            << c;
    // The euro sign is not in the PC set, which is reported as -1.
    EXPECT_EQ(pc_charset::from_unicode(U'\u20AC'), -1);
    // The degree sign and the accented e have codes, 0xF8 and 0x82. The euro sign has none, and
    // the last byte begins a UTF-8 sequence that never ends; both are left out of the result.
    EXPECT_EQ(pc_charset::from_utf8("a\u00B0\u00E9\u20AC\xC3"), "a\xF8\x82");
}

TEST(Screenshot, WritesPngAndTextBeside) {
    const auto dir = fresh_dir();
    struct Case {
        DisplayMode mode;
        int height;
    } cases[] = {{DisplayMode::Ega, 350}, {DisplayMode::Cga16, 200}, {DisplayMode::Cga2, 200}};
    for (const Case& c : cases) {
        Display d;
        ASSERT_TRUE(d.set_mode(c.mode));
        d.locate(1, 1);
        d.print(" Rng  64 Miles  ");
        d.print("39\xF8");
        d.pset(3, 4, 12);
        const std::string png = (dir / ("shot" + std::to_string(c.height) + ".png")).string();
        ASSERT_TRUE(d.screenshot(png));
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgb;
        ASSERT_TRUE(read_png(png, w, h, rgb)) << png;
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, c.height);
        // Rows are 640 pixels of three bytes without padding, so the dot at x = 3, y = 4 starts at
        // byte (4 * 640 + 3) * 3 = 7689.
        const std::size_t at = (4u * 640u + 3u) * 3u;
        // Colour 12 is a light red in the 16-colour modes, but the two-colour mode stores it as
        // white.
        const std::uint32_t expect = c.mode == DisplayMode::Cga2 ? 0xFFFFFF : 0xFF5555;
        EXPECT_EQ(rgb[at], expect >> 16);
        EXPECT_EQ(rgb[at + 1], (expect >> 8) & 0xFF);
        EXPECT_EQ(rgb[at + 2], expect & 0xFF);
        std::ifstream txt(png.substr(0, png.size() - 4) + ".txt");
        std::stringstream all;
        all << txt.rdbuf();
        // The blanks at the end of the first row are gone, and rows 3 to 25 give the 23 empty
        // lines.
        EXPECT_EQ(all.str(), " Rng  64 Miles\n39\u00B0\n" + std::string(23, '\n'));
    }
    Display d;
    // The folder does not exist, so the picture can't be written, and the call has to return
    // false.
    EXPECT_FALSE(d.screenshot((dir / "missing" / "x.png").string()));
    std::filesystem::remove_all(dir);
}

TEST(FontFiles, BadOrMissingFontsLeaveBlankGlyphs) {
    Font font(14);
    EXPECT_FALSE(font.load("/nonexistent/font.psf.gz"));
    EXPECT_TRUE(font.blank());
    // Even after a failed load each glyph can be read and is all zeros, so callers need no check
    // before drawing.
    for (int r = 0; r < 14; ++r) EXPECT_EQ(font.pc_glyph('A')[r], 0);

    std::vector<std::uint8_t> bytes = {0x36, 0x04, 0x02, 0x0E};  // PSF1 header, no glyphs
    // The height byte 0x0E is 14, just what this font takes, so the refusal must come from the
    // missing glyph data.
    EXPECT_FALSE(font.parse(bytes));
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {  // garbage never crashes or reads outside
        std::vector<std::uint8_t> junk(rng() % 600);
        for (auto& b : junk) b = static_cast<std::uint8_t>(rng());
        // Every other block long enough gets the PSF1 mark at its start, so that the parser goes
        // on to the random header fields and glyph data instead of stopping at the first bytes.
        if (junk.size() > 4 && i % 2) junk[0] = 0x36, junk[1] = 0x04;
        font.parse(junk);
    }
}

TEST(FontFiles, ReadsPsf2WithUnicodeTable) {
    // Two 8x2 glyphs: glyph 0 is the degree sign, glyph 1 the letter A.
    std::vector<std::uint8_t> b(32, 0);
    // Writes a number into the header with its lowest byte first, as PSF2 stores its fields.
    auto le = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = (v >> (8 * i)) & 0xFF;
    };
    // After the mark come the header size 32, the flag for a Unicode table, two glyphs, two bytes
    // for each, height 2 and width 8. The version at offset 4 stays 0.
    le(0, 0x864AB572u), le(8, 32), le(12, 1), le(16, 2), le(20, 2), le(24, 2), le(28, 8);
    // In the table 0xFF ends a glyph's entry and 0xFE begins a sequence of characters. Glyph 0
    // stands for the degree sign, in UTF-8; glyph 1 stands for A, and also for A followed by B.
    const std::uint8_t rest[] = {0x18, 0x24, 0x81, 0x42,                         // glyphs
                                 0xC2, 0xB0, 0xFF, 'A',  0xFE, 'A', 'B', 0xFF};  // table
    b.insert(b.end(), std::begin(rest), std::end(rest));
    Font font(2);
    ASSERT_TRUE(font.parse(b));
    EXPECT_EQ(font.height(), 2);
    // Code 248 is the degree sign, so it must find glyph 0 through the table and not by its
    // number, which is beyond the two glyphs.
    EXPECT_EQ(font.pc_glyph(248)[0], 0x18);
    EXPECT_EQ(font.pc_glyph('A')[1], 0x42);
    EXPECT_EQ(font.pc_glyph('B')[0], 0);  // only in a sequence: not a glyph of its own
}

TEST(Screenshot, SignalOnlyRaisesARequestTakenOnce) {
    // The handler has to be in place before the first raise, because SIGUSR1 ends the process by
    // default.
    ASSERT_TRUE(install_screenshot_signal());
    EXPECT_FALSE(take_screenshot_request());
    std::raise(SIGUSR1);
    std::raise(SIGUSR1);  // two before the loop looks: one screenshot
    // raise() returns only after the handler has run, so the request is visible here at once.
    // Taking it also clears it, which the second call shows.
    EXPECT_TRUE(take_screenshot_request());
    EXPECT_FALSE(take_screenshot_request());
}
