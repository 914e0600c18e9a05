// Plotting one entry: colours, visibility, dead reckoning, course vectors,
// DF lines, call labels and the symbol shapes.
#include "map/plotting.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/text.h"
#include "map/map_keys.h"
#include "map/map_screen.h"
#include "map/projection.h"
#include "map/symbols.h"
#include "map_test_support.h"
#include "support/harness.h"

namespace {

using maptest::station;

// Random numbers below n from the state noise, the same run for the same state.
std::uint32_t next_below(std::uint32_t& noise, std::uint32_t n) {
    noise = noise * 1103515245u + 12345u;
    return (noise >> 8) % n;
}

// The same random screen on both displays: one pixel in `sparse` set to any
// colour, and on every row or so (a step of 1 to `row_steps`) a run of up
// to `longest` letters waiting to be drawn, from a column below `columns`.
void same_random_screen(Display* const (&both)[2], std::uint32_t& noise, std::uint32_t sparse,
                        std::uint32_t row_steps, std::uint32_t columns, std::uint32_t longest) {
    const std::uint32_t seed = noise;
    for (Display* d : both) {
        noise = seed;
        auto next = [&](std::uint32_t n) { return next_below(noise, n); };
        for (int y = 0; y < d->height(); ++y)
            for (int x = 0; x < d->width(); ++x)
                d->pset(x, y, static_cast<int>(next(sparse) == 0 ? next(16) : 0));
        for (int row = 1; row <= 25; row += 1 + static_cast<int>(next(row_steps))) {
            d->locate(row, 1 + static_cast<int>(next(columns)));
            d->color(static_cast<int>(next(16)), static_cast<int>(next(16)));
            d->print(std::string(1 + next(longest), static_cast<char>('A' + next(26))), false);
        }
    }
}

struct Plotting : ::testing::Test {
    Harness h;
    Program& p = h.program();
    void SetUp() override {
        p.core.HeardTime = "221200";
        p.settings.MapCenterLat = 10;
        p.settings.MapCenterLon = 10;
        p.settings.MapRange = 64;
        p.settings.DeadReckoning = kFalse;
        draw_map_for_view(p);  // no map list: an empty screen with the factors set
        h.display.cls();
    }
    void put(int slot, const maptest::Station& s) {
        p.tables.PositList[static_cast<std::size_t>(slot)] = maptest::record(s);
        p.tables.PositCount = std::max(p.tables.PositCount, slot);
    }
    int px(int x, int y) { return h.display.point(x, y); }
    int count(int colour) {
        int n = 0;
        for (auto v : h.display.pixels()) n += v == colour;
        return n;
    }
    // Rightmost pixel of a colour on a pixel row, or -1.
    int rightmost(int y, int colour) {
        for (int x = 639; x >= 0; --x)
            if (px(x, y) == colour) return x;
        return -1;
    }
};

TEST_F(Plotting, ColourFollowsKindSymbolAndAge) {
    struct Case {
        char kind;
        char symbol;
        const char* heard;
        const char* course;
        int colour;
        const char* name;
    } cases[] = {
        {'/', '>', "221200", "000", 12, "default"},
        {'@', '>', "221200", "000", 15, "time-stamped"},
        {'!', '>', "221200", "000", 15, "fixed"},
        {'z', '>', "221200", "000", 15, "zulu"},
        {'*', '>', "221200", "000", 13, "object"},
        {'!', '_', "221200", "000", 9, "weather"},
        {'!', '#', "221200", "WID", 10, "WIDE digipeater"},
        {'!', '>', "220900", "000", 7, "not heard for 3 hours"},
        {'!', '>', "221000", "000", 15, "exactly 2 hours is not old"},
        {'+', '>', "220900", "000", 14, "own uplinked object stays yellow"},
        {'!', '>', "312300", "000", 7, "heard late last month"},
    };
    for (const auto& c : cases) {
        maptest::Station s = station("X", c.kind, "0100.00N", "00100.00W", c.symbol, c.course);
        s.heard = c.heard;
        std::string rec = maptest::record(s);
        if (std::string(c.course) == "WID") text::put(rec, 45, "wide");
        EXPECT_EQ(station_colour(p, rec), c.colour) << c.name;
    }
}

TEST_F(Plotting, ReportAgeWrapsAndCaps) {
    p.core.HeardTime = "021200";
    struct Case {
        const char* stamp;
        float hours;
    } cases[] = {{"@021130", 0.5f}, {"@021203", 0.05f}, {"@******", 48},
                 {"@312300", 37},   {"@011200", 24},    {"@201200", 48}};
    for (const auto& c : cases) EXPECT_NEAR(report_age(p, c.stamp), c.hours, 1e-4f) << c.stamp;
    p.settings.UtcOffset = 5;
    EXPECT_NEAR(report_age(p, "z020700"), 0, 1e-4f);  // zulu stamps move by the offset
    EXPECT_NEAR(report_age(p, "Z020600"), 1, 1e-4f);
}

TEST_F(Plotting, DeadReckoningDistanceIsSpeedTimesAgeUpToFourRanges) {
    p.settings.DeadReckoning = kTrue;
    maptest::Station s = station("CAR", '@', "0000.00N", "00100.00W", '>', "090", "010");
    s.stamp = "221130";
    EXPECT_NEAR(dead_reckoning_distance(p, maptest::record(s)), 5, 1e-4f);
    p.settings.MapRange = 1;
    EXPECT_NEAR(dead_reckoning_distance(p, maptest::record(s)), 4, 1e-4f);
    s.symbol = '_';
    EXPECT_EQ(dead_reckoning_distance(p, maptest::record(s)), 0);  // weather stations stay
    s.symbol = '>';
    s.course = "%%%";
    EXPECT_EQ(dead_reckoning_distance(p, maptest::record(s)), 0);
    s.course = "090";
    p.settings.DeadReckoning = kFalse;
    EXPECT_EQ(dead_reckoning_distance(p, maptest::record(s)), 0);
}

TEST_F(Plotting, DeadReckonedStationIsDrawnCyanAheadOfAGreyCircle) {
    p.settings.DeadReckoning = kTrue;
    p.settings.MapCenterLat = 0;
    p.settings.MapCenterLon = 1;  // the station reported at the centre
    draw_map_for_view(p);
    h.display.cls();
    maptest::Station s = station("CAR", '@', "0000.00N", "00100.00W", 'o', "090", "010");
    s.stamp = "221130";
    p.map.features.Heading = kFalse;
    put(1, s);
    plot_station(p, 1);
    // 5 nautical miles east is 5 / 60 degrees: 0.0833 x 156.25 x 1.3714286 = 17.9 pixels.
    const int x = 320 + 18;
    EXPECT_EQ(px(x + 8, 175), 11);  // the circle of the symbol, radius 8
    EXPECT_EQ(px(x - 8, 175), 11);
    EXPECT_EQ(px(323, 175), 7);  // radius-3 grey circle at the reported position
    EXPECT_EQ(px(317, 175), 7);
    EXPECT_EQ(px(326, 175), 7);  // the grey movement line between them
    EXPECT_EQ(p.tables.PositList[1].substr(25, 8), "0000.00N");  // the record keeps its place
}

TEST_F(Plotting, CtrlDReplotsOnlyTheMovingStations) {
    p.core.ScreenName = "MAP";
    maptest::Station moving = station("CAR", '@', "1000.00N", "01000.00W", 'o', "090", "010");
    moving.stamp = "221130";
    put(1, moving);
    put(2, station("HOME", '!', "1005.00N", "01000.00W", 'o'));
    p.map.features.Heading = kFalse;
    p.settings.DeadReckoning = kTrue;
    redraw_dead_reckoned(p);
    const int x = 320 + pixel(5.0f / 60 * 156.25f * 1.3714286f);  // 5 nm east, at latitude 10
    EXPECT_EQ(px(x + 8, 175), 11);
    EXPECT_EQ(px(328, pixel(175 - 5.0f / 60 * 156.25f)), 0);  // the standing station is left alone
}

TEST_F(Plotting, CourseVectorLengthGrowsWithTheLogOfSpeed) {
    struct Case {
        const char* speed;
        float length;
    } cases[] = {{"000", 6.24f / 0.9848f}, {"060", 37.14f / 0.9848f}};
    for (const auto& c : cases) {
        h.display.cls();
        put(1, station("V", '!', "1000.00N", "01000.00W", 'Q', "090", c.speed));
        plot_station(p, 1);
        EXPECT_NEAR(rightmost(175, 15) - 320, c.length, 1.0f) << "speed " << c.speed;
    }
    // Heading off: no vector.
    h.display.cls();
    p.map.features.Heading = kFalse;
    plot_station(p, 1);
    EXPECT_EQ(rightmost(175, 15), 321);  // only the centre dot
}

TEST_F(Plotting, DfBearingLinePatternsFollowTheQualityFigure) {
    struct Case {
        int nrq;
        bool defined;
        std::uint16_t pattern;
    } cases[] = {{8, true, 0xFFFF}, {100, true, 0},      {1, true, 3},  {2, true, 15},
                 {7, true, 16383},  {108, true, 0xFFFF}, {9, false, 0}, {99, false, 0}};
    for (const auto& c : cases) {
        std::uint16_t pattern = 0;
        EXPECT_EQ(df_line_pattern(c.nrq, pattern), c.defined) << c.nrq;
        if (c.defined) {
            EXPECT_EQ(pattern, c.pattern) << c.nrq;
        }
    }
}

TEST_F(Plotting, DfLineIsSolidForQuality8AndAbsentFor100) {
    // Bearing 090: the line runs east along the centre row for 4 x R nautical miles.
    put(1, station("DF", '!', "1000.00N", "01000.00W", '\\', "000", "000", " 090/008"));
    plot_station(p, 1);
    int yellow = 0;
    for (int x = 340; x < 640; ++x) yellow += px(x, 175) == 14;
    EXPECT_EQ(yellow, 300);
    EXPECT_EQ(px(317, 175), 14);  // the radius-3 circle at the station

    h.display.cls();
    put(1, station("DF", '!', "1000.00N", "01000.00W", '\\', "000", "000", " 090/100"));
    plot_station(p, 1);
    yellow = 0;
    for (int x = 340; x < 640; ++x) yellow += px(x, 175) == 14;
    EXPECT_EQ(yellow, 0);
    EXPECT_EQ(px(323, 175), 14);

    h.display.cls();
    put(1, station("DF", '!', "1000.00N", "01000.00W", '\\', "000", "000", " 090/002"));
    plot_station(p, 1);
    yellow = 0;
    for (int x = 340; x < 640; ++x) yellow += px(x, 175) == 14;
    EXPECT_NEAR(yellow, 300 * 4 / 16, 4);  // four dots in sixteen
}

// A quality field that is no figure of three digits ("8e9" reads as eight
// thousand million) draws the line as a figure without a pattern of its own
// does: in the pattern drawn last.
TEST_F(Plotting, AHugeDfQualityFieldDrawsTheLineInTheLastPattern) {
    auto yellow_east = [&](const char* course_speed) {
        h.display.cls();
        p.map.LastLinePattern = 0xFFFF;
        put(1, station("DF", '!', "1000.00N", "01000.00W", '\\', "000", "000", course_speed));
        plot_station(p, 1);
        int yellow = 0;
        for (int x = 340; x < 640; ++x) yellow += px(x, 175) == 14;
        return yellow;
    };
    const int undefined_figure = yellow_east(" 090/099");
    EXPECT_EQ(undefined_figure, 300);
    for (const char* huge : {" 090/8e9", " 090/9E9", " 090/1e5"})
        EXPECT_EQ(yellow_east(huge), undefined_figure) << huge;
}

TEST_F(Plotting, CallLabelLimitsForGridSquareSymbols) {
    struct Case {
        char symbol;
        float range;
        bool label;
    } cases[] = {
        {'?', 4, false}, {'?', 8, true}, {'G', 64, false}, {'G', 128, true}, {'>', 0.125f, true}};
    for (const auto& c : cases) {
        p.settings.MapRange = c.range;
        put(1, station("N0CALL", '!', "1000.00N", "01000.00W", c.symbol));
        draw_map_for_view(p);  // plots every entry
        // Centre (320, 175): row 175 / 14 = 12.5 rounds to 12, column 40 + 3.
        EXPECT_EQ(h.row(12).substr(42, 6) == "N0CALL", c.label) << c.symbol << " R " << c.range;
    }
}

TEST_F(Plotting, LabelIsCutAtPixel616AndKilledEntriesShowOnlyTheDot) {
    // One degree of longitude at latitude 10 is 156.25 x 1.3714286 x cos 10 = 211.0
    // pixels, so a station 1.25 degrees east of the centre sits at x = 583.8.
    p.settings.MapCenterLon = 11.25f;
    draw_map_for_view(p);
    h.display.cls();
    put(1, station("LONGCALL9", '!', "1000.00N", "01000.00W", '>'));
    plot_station(p, 1);
    // Column round(583.9 / 8 + 3) = 76, and (616 - 583.9) / 8 = 4.01 gives 4 characters.
    EXPECT_EQ(text::rtrim(h.row(12).substr(72)), "   LONG");

    h.display.cls();
    maptest::Station k = station("KILLED", '!', "1000.00N", "01000.00W", '>', "090", "020");
    k.table = '_';
    p.settings.MapCenterLon = 10;
    draw_map_for_view(p);
    h.display.cls();
    put(1, k);
    plot_station(p, 1);
    EXPECT_EQ(count(15), 4);  // the radius-1 centre dot alone
    EXPECT_EQ(text::trim(h.row(12)), "");
}

TEST_F(Plotting, NothingAtZeroZeroAndJustModeVisibility) {
    p.settings.MapCenterLat = 0;
    p.settings.MapCenterLon = 0;
    draw_map_for_view(p);
    h.display.cls();
    put(1, station("NULL", '!', "0000.00N", "00000.00W", '>'));
    p.tables.PositMarks[1] = kTrue;
    plot_station(p, 1);
    EXPECT_EQ(count(15) + count(12), 0);

    p.settings.MapCenterLat = 10;
    p.settings.MapCenterLon = 10;
    draw_map_for_view(p);
    p.map.JustMode = kTrue;
    p.map.JustSymbol = "#";
    struct Case {
        char symbol;
        bool marked;
        bool drawn;
    } cases[] = {{'#', false, true}, {'>', true, true}, {'>', false, false}};
    for (const auto& c : cases) {
        h.display.cls();
        put(1, station("S", '!', "1010.00N", "01000.00W", c.symbol));
        p.tables.PositMarks[1] = flag(c.marked);
        plot_station(p, 1);
        EXPECT_EQ(count(15) > 0, c.drawn) << c.symbol << (c.marked ? " marked" : "");
    }
}

TEST_F(Plotting, SymbolOutlinesAndFills) {
    struct Probe {
        int dx, dy, colour;
    };
    struct Case {
        char symbol;
        std::vector<Probe> probes;
    } cases[] = {
        {'[', {{6, 0, 12}, {-6, -6, 12}, {3, 3, 12}, {8, 0, 0}, {1, 0, 15}}},  // box, filled
        {']', {{6, 0, 12}, {3, 3, 12}, {3, -1, 0}, {1, 0, 15}}},               // box, cross, dot
        {'o', {{8, 0, 12}, {-8, 0, 12}, {4, 0, 0}}},                           // circle only
        {'_', {{8, 0, 12}, {4, 0, 12}, {10, 0, 0}}},                           // disc
        {'+', {{7, 0, 12}, {0, 5, 12}, {6, 4, 0}}},                            // cross
        {'$', {{20, 0, 14}, {0, -24, 14}, {35, 0, 14}}},                       // sun in yellow
        {'?', {{0, 0, 0}}},                                                    // nothing at all
        {'Q', {{1, 0, 15}, {0, -1, 15}, {0, 0, 0}, {3, 0, 0}}},  // unknown: centre dot
    };
    for (const auto& c : cases) {
        h.display.cls();
        draw_symbol(p, c.symbol, 320, 175, 12);
        for (const auto& pr : c.probes)
            EXPECT_EQ(px(320 + pr.dx, 175 + pr.dy), pr.colour)
                << "'" << c.symbol << "' at " << pr.dx << "," << pr.dy;
    }
    h.display.cls();
    p.map.features.Tint = kTrue;
    draw_symbol(p, '>', 320, 175, 12);
    EXPECT_EQ(px(321, 175), 4);  // the centre dot turns red under Tint
}

// Symbols and start circles whose point lies too far off the screen are
// skipped: at the very edge of what is still drawn, they change no pixel.
TEST_F(Plotting, NothingReachesTheScreenFromBeyondTheSymbolReach) {
    for (const DisplayMode mode : {DisplayMode::Ega, DisplayMode::Cga16}) {
        ASSERT_TRUE(h.display.set_mode(mode));
        Display& d = h.display;
        const int w = d.width(), ht = d.height();
        std::uint32_t noise = 18;
        for (int y = 0; y < ht; ++y)
            for (int x = 0; x < w; ++x) {
                noise = noise * 1103515245u + 12345u;
                d.pset(x, y, static_cast<int>(noise >> 28));
            }
        const std::vector<std::uint8_t> before(d.pixels().begin(), d.pixels().end());
        const int r = kSymbolReach;
        const std::pair<int, int> edges[] = {
            {-r, ht / 2}, {w - 1 + r, ht / 2},     {w / 2, -r},      {w / 2, ht - 1 + r},
            {-r, -r},     {w - 1 + r, ht - 1 + r}, {-r, ht - 1 + r}, {w - 1 + r, -r}};
        for (int s = 0; s < 256; ++s)
            for (const auto& [x, y] : edges)
                for (const int colour : {0, 4, 14, 15})
                    draw_symbol(p, static_cast<char>(s), static_cast<float>(x),
                                static_cast<float>(y), colour);
        for (const auto& [x, y] :
             {std::pair{-4, ht / 2}, {w + 3, ht / 2}, {w / 2, -4}, {w / 2, ht + 3}})
            d.circle(x, y, 3, 14);
        const std::vector<std::uint8_t> after(d.pixels().begin(), d.pixels().end());
        EXPECT_TRUE(before == after) << "mode " << static_cast<int>(mode);
    }
}

// A symbol is drawn from what was recorded of its shapes, once per colour,
// tint and mode: over any pixels and any text still waiting to be drawn, at
// the screen's edges and away from them, it leaves what the shapes leave.
TEST_F(Plotting, RecordedSymbolsDrawWhatTheirShapesDraw) {
    Harness shapes_h;
    Program& shapes = shapes_h.program();
    std::uint32_t noise = 7;
    auto next = [&](std::uint32_t n) { return next_below(noise, n); };
    for (const DisplayMode mode : {DisplayMode::Ega, DisplayMode::Cga16, DisplayMode::Cga2}) {
        ASSERT_EQ(h.display.set_mode(mode), shapes_h.display.set_mode(mode));
        if (h.display.mode() != mode) continue;
        for (int round = 0; round < 6; ++round) {
            Display* const both[] = {&h.display, &shapes_h.display};
            const int w = h.display.width(), ht = h.display.height();
            // The same pixels and the same waiting text on both screens.
            same_random_screen(both, noise, 4, 3, 60, 20);
            for (int i = 0; i < 300; ++i) {
                const int s = static_cast<int>(next(256)), colour = static_cast<int>(next(16));
                const bool tint = next(2) == 0;
                const float x = static_cast<float>(static_cast<int>(next(w + 120)) - 60),
                            y = static_cast<float>(static_cast<int>(next(ht + 120)) - 60);
                p.map.features.Tint = shapes.map.features.Tint = tint ? kTrue : kFalse;
                draw_symbol(p, static_cast<char>(s), x, y, colour);
                draw_symbol_shapes(shapes, static_cast<char>(s), x, y, colour);
            }
            const std::vector<std::uint8_t> got(h.display.pixels().begin(),
                                                h.display.pixels().end());
            const std::vector<std::uint8_t> want(shapes_h.display.pixels().begin(),
                                                 shapes_h.display.pixels().end());
            ASSERT_TRUE(got == want) << "mode " << static_cast<int>(mode) << ", round " << round;
        }
    }
    EXPECT_FALSE(p.map.SymbolStamps.empty());
}

// The ring a movement line starts from is stamped from a recording too: over
// any pixels and waiting text, on and off the screen's edges, in every mode
// and colour, it leaves what the circle itself leaves.
TEST_F(Plotting, RecordedRingsDrawWhatTheCircleDraws) {
    Harness circles_h;
    std::uint32_t noise = 11;
    auto next = [&](std::uint32_t n) { return next_below(noise, n); };
    for (const DisplayMode mode : {DisplayMode::Ega, DisplayMode::Cga16, DisplayMode::Cga2}) {
        ASSERT_EQ(h.display.set_mode(mode), circles_h.display.set_mode(mode));
        if (h.display.mode() != mode) continue;
        Display* const both[] = {&h.display, &circles_h.display};
        const int w = h.display.width(), ht = h.display.height();
        same_random_screen(both, noise, 3, 2, 50, 30);
        for (int i = 0; i < 2000; ++i) {
            const int colour = static_cast<int>(next(16));
            const int x = static_cast<int>(next(static_cast<std::uint32_t>(w) + 12)) - 6,
                      y = static_cast<int>(next(static_cast<std::uint32_t>(ht) + 12)) - 6;
            draw_ring(p, x, y, colour);
            circles_h.display.circle(x, y, 3, colour);
        }
        const std::vector<std::uint8_t> got(h.display.pixels().begin(), h.display.pixels().end());
        const std::vector<std::uint8_t> want(circles_h.display.pixels().begin(),
                                             circles_h.display.pixels().end());
        ASSERT_TRUE(got == want) << "mode " << static_cast<int>(mode);
    }
}

TEST_F(Plotting, TypeKeysGiveTheirSymbols) {
    struct Case {
        const char* key;
        const char* symbol;
    } cases[] = {{"@", "@"}, {"A", "'"}, {"D", "#"}, {"T", "\\"}, {"W", "W"},   {"X", "%"},
                 {"Z", "z"}, {"`", "`"}, {"*", "*"}, {"", ""},    {"1", "keep"}};
    for (const auto& c : cases) EXPECT_EQ(symbol_for_type_key(c.key, "keep"), c.symbol) << c.key;
    struct Weather {
        const char* key;
        const char* symbol;
    } weather[] = {{"A", "a"}, {"R", "\""}, {"S", "*"}, {"W", "_"}, {"H", "H"}, {"$", "$"}};
    for (const auto& w : weather) EXPECT_EQ(weather_symbol_for_key(w.key), w.symbol) << w.key;
}

TEST_F(Plotting, JustKeyAsksTheTypeAndRedrawsWithTheBanner) {
    h.type("Wg");  // W for weather, then G for gale
    choose_just_symbols(p);
    EXPECT_TRUE(is_set(p.map.JustMode));
    EXPECT_EQ(p.map.JustSymbol, "g");
    EXPECT_EQ(h.row(1).substr(17, 27), "Displaying Just     Symbols");
    leave_just_mode(p);
    enter_just_mode_again(p);
    EXPECT_EQ(p.map.JustSymbol, "g");
    h.type("\r");  // no answer: Just mode stays off
    choose_just_symbols(p);
    EXPECT_FALSE(is_set(p.map.JustMode));
}

}  // namespace
