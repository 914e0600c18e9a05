// The drawing primitives: lines, boxes, circles and arcs, the flood fill
// and stamps, each against the pixels it must set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <sstream>

#include "platform/display.h"
#include "platform/font.h"
#include "platform/pixel_extent.h"

TEST(DisplayLine, DotPatternStartsWithHighBitAndRepeats) {
    Display d;
    d.fill_box(0, 0, 639, 20, 3);
    d.line(10, 5, 45, 5, 12, 0xF00F);  // on 4, off 8, on 4, then again
    for (int x = 10; x <= 45; ++x) {
        const int bit = (x - 10) % 16;
        const bool on = bit < 4 || bit >= 12;
        EXPECT_EQ(d.point(x, 5), on ? 12 : 3) << "x=" << x;
    }
    EXPECT_EQ(d.point(46, 5), 3);
    // The pattern runs from the first end given, whichever way the line goes.
    d.line(100, 19, 100, 0, 9, 0x8000);
    for (int y = 0; y <= 19; ++y)
        EXPECT_EQ(d.point(100, y), (y == 19 || y == 3) ? 9 : 3) << "y=" << y;
}

// A line that starts or ends off the screen shows the pixels, in the pattern's
// phases, of a walk from its first end to its last: checked against such a walk.
TEST(DisplayLine, LinesReachingOffTheScreenShowTheWalksPixels) {
    std::mt19937 rng(11);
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
        long long err = dx + dy;
        for (unsigned phase = 0;; ++phase) {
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
                std::mt19937 same(seed);
                auto pick = [&](int n) {
                    return static_cast<int>(same() % static_cast<unsigned>(n));
                };
                print_texts(*d);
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
                int x1 = any(900) - 130, y1 = any(h + 200) - 100, x2 = any(900) - 130,
                    y2 = any(h + 200) - 100;
                if (any(3) == 0) y2 = y1 + any(9) - 4;  // nearly level
                const int colour = any(16);
                const auto pattern = static_cast<std::uint16_t>(any(2) ? 0xFFFF : rng());
                lined.line(x1, y1, x2, y2, colour, pattern);
                walk_of(x1, y1, x2, y2, [&](int x, int y, unsigned step) {
                    if (pattern & (0x8000u >> step)) plain.pset(x, y, colour);
                });
                const std::string name = "mode " + std::to_string(static_cast<int>(mode)) +
                                         " round " + std::to_string(round) + " line " +
                                         std::to_string(x1) + "," + std::to_string(y1) + " to " +
                                         std::to_string(x2) + "," + std::to_string(y2);
                ASSERT_TRUE(std::ranges::equal(lined.pixels(), plain.pixels())) << name;
            }
            print_texts(lined);
            print_texts(plain);
            ASSERT_TRUE(std::ranges::equal(lined.pixels(), plain.pixels()))
                << "text again, mode " << static_cast<int>(mode) << " round " << round;
        }
    }
}

TEST(DisplayLine, WildCoordinatesAreCutToTheScreen) {
    Display d;
    d.line(-2000000000, 100, 2000000000, 100, 14);
    EXPECT_EQ(d.point(0, 100), 14);
    EXPECT_EQ(d.point(639, 100), 14);
    d.line(-5, -5, 2000000, 2000000, 10, 0xFF00);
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
            const int x1 = end_x(0), x2 = end_x(639);
            std::string text;
            for (int k = any(3) ? 80 : any(80); k > 0; --k)
                text += static_cast<char>(any(4) ? 32 + any(95) : 32);
            const int fg = any(3) ? 7 : any(16), bg = any(3) ? 0 : any(16);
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
            if (any(50) == 0) {
                ASSERT_TRUE(std::ranges::equal(boxed.pixels(), lined.pixels()))
                    << "mode " << static_cast<int>(mode) << " step " << step;
            }
        }
        EXPECT_TRUE(std::ranges::equal(boxed.pixels(), lined.pixels()))
            << "mode " << static_cast<int>(mode);
    }
}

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
        auto plot4 = [&](long long x, long long y) {
            for (const auto& [px, py] : {std::pair{x, y}, {-x, y}, {x, -y}, {-x, -y}})
                d.pset(static_cast<int>(cx + px), static_cast<int>(cy + py), colour);
        };
        if (ry == 0) {
            for (long long x = -rx; x <= rx; ++x) plot4(x, 0);
            return;
        }
        const double rx2 = static_cast<double>(rx * rx), ry2 = static_cast<double>(ry * ry);
        long long x = 0, y = ry;
        double px = 0, py = 2 * rx2 * static_cast<double>(y);
        double p = ry2 - rx2 * static_cast<double>(ry) + 0.25 * rx2;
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
        p = ry2 * (static_cast<double>(x) + 0.5) * (static_cast<double>(x) + 0.5) +
            rx2 * (static_cast<double>(y) - 1.0) * (static_cast<double>(y) - 1.0) - rx2 * ry2;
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
    d.circle(320, 175, 100, 14, 0.0f, pi / 2, 1.0f);  // east to north
    Extent e = extent_of(d, 14);
    EXPECT_EQ(d.point(420, 175), 14);
    EXPECT_EQ(d.point(320, 75), 14);
    EXPECT_GE(e.min_x, 320);
    EXPECT_LE(e.max_y, 175);

    Display wrap;  // from south through east to north: the right half
    wrap.circle(320, 175, 100, 14, 3 * pi / 2, pi / 2, 1.0f);
    e = extent_of(wrap, 14);
    EXPECT_GE(e.min_x, 320);
    EXPECT_EQ(e.min_y, 75);
    EXPECT_EQ(e.max_y, 275);

    Display radii;  // negative angles also draw the radius to their end
    radii.circle(320, 175, 50, 11, -0.0001f, -pi, 1.0f);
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
    EXPECT_EQ(extent_of(d, 9).count, 99 * 49);

    d.paint(0, 0, 1, 4);  // the whole screen outside the boxes, without recursion
    EXPECT_EQ(d.point(639, 349), 1);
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
            same.paint(x, y, border, border);
            other.paint(x, y, 12, border);
            std::vector<std::uint8_t> expected(other.pixels().begin(), other.pixels().end());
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
                d->color(colour, colour);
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
                if (any(3) == 0) (void)stamped.pixels();  // the text drawn before the stamp
                continue;
            }
            const int reach = 1 + any(20);
            std::vector<Display::StampDot> dots;
            for (int n = 1 + any(120); n > 0; --n) {
                const int c = any(16);
                const auto ink =
                    static_cast<std::uint8_t>(mode == DisplayMode::Cga2 ? (c ? 15 : 0) : c);
                dots.push_back(Display::stamp_dot(any(2 * reach + 1) - reach,
                                                  any(2 * reach + 1) - reach, ink));
            }
            const int x = any(680) - 20, y = any(400) - 25;
            stamped.stamp(x, y, dots, reach);
            for (const Display::StampDot& dot : dots) dotted.pset(x + dot.dx, y + dot.dy, dot.ink);
        }
        EXPECT_TRUE(std::ranges::equal(stamped.pixels(), dotted.pixels()))
            << "mode " << static_cast<int>(mode);
    }
}
