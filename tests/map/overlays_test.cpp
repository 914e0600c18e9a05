// What the map draws over and around itself: map vectors under the feature
// rules, labels, borders, the scale bar, the grid and the range rings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "map/grid.h"
#include "map/map_borders.h"
#include "map/map_files.h"
#include "map/map_keys.h"
#include "map/map_list.h"
#include "map/map_screen.h"
#include "map/projection.h"
#include "support/harness.h"

namespace {

// Draws the map and its overlays on a test display, then checks chosen pixels and text cells
// against figures worked out by hand. The tests share one pattern: put map files in the harness's
// file system if they are needed, set centre and range in the settings, call draw_map_for_view,
// then call the overlay under test and probe the screen. The order matters, because the overlays
// work from the view factors that the draw leaves behind. Many tests clear the screen between draw
// and overlay, which keeps those factors but removes the map's own pixels. Longitudes count
// positive to the west.
struct Overlays : ::testing::Test {
    Harness h;
    // Bound to the harness's own program, so h has to be declared before it.
    Program& p = h.program();
    int px(int x, int y) { return h.display.point(x, y); }
    // Writes the settings only. The screen and the view factors stay as they were until
    // draw_map_for_view runs.
    void view(float lat, float lon, float range) {
        p.settings.MapCenterLat = lat;
        p.settings.MapCenterLon = lon;
        p.settings.MapRange = range;
    }
    // A one-map list whose map has a horizontal line through the centre in each colour given.
    void one_map(float units_per_degree, const std::vector<int>& colours) {
        // The map's corner is latitude 10, longitude 10, and its points count units east and south
        // from there. With 100 units per degree, y = 1 lies at latitude 9.99.
        std::string m = "10\n10\n" + std::to_string(units_per_degree) + "\n0\n0\n0\n0\nlines\n";
        int y = 1;
        for (int c : colours) {
            m += "0 0 " + std::to_string(c) + "\n";
            m += "1 " + std::to_string(y) + "\n";
            // The line runs to 2 degrees east of the corner, from longitude 10 to 8, so it crosses
            // the middle column in views centred near 9.5.
            m += std::to_string(static_cast<int>(2 * units_per_degree)) + " " + std::to_string(y) +
                 "\n";
            ++y;
        }
        // One label follows the lines: its text, latitude, longitude and the largest range at
        // which it is still shown.
        m += "0 -1\nHERE, 9.995, 9.499, 64\n";
        h.fs().put("MAPS\\LINES", m);
        // Both files must be in place before read_map_list is called. The entry's range of 9000 is
        // far above the ranges these tests view.
        h.fs().put("MAPLIST.tko", "9.5\n9.5\n64\n0\n* BEGIN *\nLINES, 9.5, 9.5, 9000\n");
        read_map_list(p);
    }
    // Colour of the line of pen number k (1-based) at the screen column x = 320.
    int line_colour(int k, float units_per_degree) {
        // Repeats the projection by hand: pen k lies at latitude 10 - k / units. With the centre
        // at 9.99 and 100 units per degree, pen 1 falls on the centre row. At range 4 a degree is
        // 2500 pixels, so the pens are 25 pixels apart and pen 7 is 150 below the centre, still on
        // the screen.
        const float y = p.map.Geometry.y0 + p.map.View.e * p.map.Geometry.V *
                                                (p.settings.MapCenterLat -
                                                 (10 - static_cast<float>(k) / units_per_degree));
        return px(320, pixel(y));
    }
};

// Colours 4, 7 and 12 go with Road, 11 with Water and 6 with Boarder, while 9 and 15 stay
// whichever of these is off. Dim takes 8 from the bright colours, so 12 becomes 4 and 15 becomes
// 7, and leaves 4, 7 and 6 alone.
TEST_F(Overlays, RoadWaterAndBorderClassesAndTheDimRule) {
    const std::vector<int> colours = {4, 7, 12, 11, 6, 9, 15};
    one_map(100, colours);
    view(9.99f, 9.5f, 4);
    struct Case {
        const char* name;
        // A pointer to the member to flip; null leaves the defaults as they are.
        float FeatureToggles::*toggle;
        std::vector<int> expected;
    } cases[] = {
        {"all on", nullptr, {4, 7, 12, 11, 6, 9, 15}},
        {"Road off", &FeatureToggles::Road, {0, 0, 0, 11, 6, 9, 15}},
        {"Water off", &FeatureToggles::Water, {4, 7, 12, 0, 6, 9, 15}},
        {"Boarder off", &FeatureToggles::Boarder, {4, 7, 12, 11, 0, 9, 15}},
        {"Dim on", &FeatureToggles::Dim, {4, 7, 4, 3, 6, 1, 7}},
    };
    for (const auto& c : cases) {
        p.map.features = FeatureToggles{};
        // Flips the toggle rather than clearing it, because Dim starts off while the other three
        // start on.
        if (c.toggle) p.map.features.*c.toggle = is_set(p.map.features.*c.toggle) ? kFalse : kTrue;
        draw_map_for_view(p);
        for (std::size_t k = 0; k < colours.size(); ++k)
            EXPECT_EQ(line_colour(static_cast<int>(k + 1), 100), c.expected[k])
                << c.name << ", pen colour " << colours[k];
    }
    p.map.features = FeatureToggles{};
    p.map.MapBordersShown = kTrue;  // borders over the map darken it too
    draw_map_for_view(p);
    EXPECT_EQ(line_colour(3, 100), 4);
}

// The limit itself still draws: at range 3.2 a degree is 3125 pixels, so one map unit covers
// 31.25.
TEST_F(Overlays, AMapOf100UnitsPerDegreeIsNotDrawnBelowRange3Point2) {
    one_map(100, {15});
    struct Case {
        float range;
        bool drawn;
    } cases[] = {{2, false}, {3.2f, true}, {4, true}};
    for (const auto& c : cases) {
        view(9.99f, 9.5f, c.range);
        draw_map_for_view(p);
        EXPECT_EQ(line_colour(1, 100) == 15, c.drawn) << "R " << c.range;
        // The label is printed either way, ending just left of its point.
        EXPECT_NE(h.screen().find("HERE"), std::string::npos) << "R " << c.range;
    }
    // Turning All off hides the lines even at range 4, which drew them in the last case, and the
    // banner then names A.
    p.map.features.All = kFalse;
    draw_map_for_view(p);
    EXPECT_NE(line_colour(1, 100), 15);
    EXPECT_EQ(h.row(1).substr(17, 18), " Features OFF = A ");
}

TEST_F(Overlays, MapLabelsEndLeftOfTheirPoint) {
    one_map(100, {15});
    view(9.995f, 9.499f, 64);
    draw_map_for_view(p);
    // HERE sits at the centre (320, 175): row 12.5 rounds to 12, column 40 - 4 = 36.
    EXPECT_EQ(h.row(12).substr(35, 4), "HERE");
    view(9.995f, 9.499f, 128);  // above its largest range
    draw_map_for_view(p);
    EXPECT_EQ(h.screen().find("HERE"), std::string::npos);
}

TEST_F(Overlays, ScaleBarIsA200PixelYellowBar) {
    // The bar ends at the centre column: x = 320 is lit and 321 is not, with 120 as its first
    // column.
    view(39, 77, 64);
    draw_map_for_view(p);
    for (int x : {120, 220, 320}) {
        EXPECT_EQ(px(x, 348), 14) << x;
        EXPECT_EQ(px(x, 349), 14) << x;
    }
    EXPECT_EQ(px(321, 348), 0);
    EXPECT_EQ(px(119, 349), 0);
}

// Worked for 39.25 N, 76.5 W: 180 - 76.5 = 103.5 gives field F (5 x 20), square 1 (2 degrees wide)
// and, from the 1.5 degrees left, s (18 twelfths). 39.25 + 90 = 129.25 gives M, 9 and g (6
// twenty-fourths).
TEST_F(Overlays, LocatorsOfTheCursor) {
    struct Case {
        float lat, lon;
        const char* locator;
    } cases[] = {{39.25f, 76.5f, "FM19sg"},
                 {-33.5f, -18.25f, "JF96dm"},
                 {0, 0, "JJ00aa"},
                 {89.99f, -179.99f, "RR99xx"}};
    for (const auto& c : cases) EXPECT_EQ(grid_locator(c.lat, c.lon), c.locator);
    // Off the globe, or so close to its edge that 32-bit sums round onto it:
    // longitudes wrap and latitudes stay in the last square.
    const Case edges[] = {{0, 190, "RJ50aa"},       {0, -190, "AJ50aa"}, {0, -179.99998f, "RJ90xa"},
                          {89.99999f, 0, "JR09ax"}, {95, 0, "JR09ax"},   {-95, 0, "JA00aa"},
                          {0, 540, "AJ00aa"},       {0, 360, "JJ00aa"}};
    for (const auto& c : edges)
        EXPECT_EQ(grid_locator(c.lat, c.lon), c.locator) << c.lat << " " << c.lon;
    // A cursor that is no number still gives letters and digits of the grid.
    for (float bad : {NAN, INFINITY, -INFINITY, 1e30f}) {
        const std::string g = grid_locator(bad, bad);
        EXPECT_TRUE(g[0] >= 'A' && g[0] <= 'R' && g[2] >= '0' && g[2] <= '9' && g[5] >= 'a' &&
                    g[5] <= 'x')
            << g;
    }

    view(39.25f, 76.5f, 64);
    draw_map_for_view(p);
    show_grid_squares(p);
    EXPECT_EQ(text::rtrim(h.row(4)), " Grid-SQ FM19sg");
    // Text rows are 14 pixels high, so row 4 fills pixel rows 42 to 55. This probe lies just below
    // it and to the right of its 15 characters.
    EXPECT_EQ(px(126, 56), 10);
}

// At range 64 the lines stand 2 degrees apart in longitude and 1 in latitude; at 1024 they stand
// 20 and 10 apart.
TEST_F(Overlays, GridLinesFallOnSquareAndFieldBoundaries) {
    struct Case {
        float range;
        std::vector<float> meridians, not_meridians, parallels, not_parallels;
    } cases[] = {
        {64, {74, 76, 78}, {75, 77}, {39, 40, 38}, {39.5f}},
        {1024, {40, 60, 80, 100}, {70, 90}, {30, 40}, {35}},
    };
    for (const auto& c : cases) {
        view(39.25f, 76.5f, c.range);
        draw_map_for_view(p);
        // Without this, map pixels or text could be taken for grid lines.
        h.display.cls();
        draw_grid_lines(p);
        for (float lon : c.meridians) {
            const int x = pixel(project(p, 39.25f, lon).x);
            // Some listed lines lie off the screen and are passed over: at range 64 a degree of
            // longitude is about 166 pixels here, so meridian 74 would fall near x = 735.
            if (x < 0 || x > 639) continue;
            EXPECT_EQ(px(x, 5), 1) << "R " << c.range << " meridian " << lon;
        }
        for (float lon : c.not_meridians) {
            const int x = pixel(project(p, 39.25f, lon).x);
            // Leaves out the outermost two columns on either side.
            if (x < 2 || x > 637) continue;
            EXPECT_NE(px(x, 5), 1) << "R " << c.range << " no meridian at " << lon;
        }
        for (float lat : c.parallels) {
            const int y = pixel(project(p, lat, 76.5f).y);
            if (y < 0 || y > 349) continue;
            EXPECT_EQ(px(3, y), 1) << "R " << c.range << " parallel " << lat;
        }
        for (float lat : c.not_parallels) {
            const int y = pixel(project(p, lat, 76.5f).y);
            EXPECT_NE(px(3, y), 1) << "R " << c.range << " no parallel at " << lat;
        }
    }
}

// The grid as drawn with no bound on its loops: lines until the position
// passes 9999 pixels, for centres where that ends.
void unbounded_grid(Program& p) {
    Display& d = p.io.display;
    const MapView& v = p.map.View;
    const DisplayGeometry& g = p.map.Geometry;
    const float lat = p.settings.MapCenterLat, lon = p.settings.MapCenterLon;
    // The fractions place the first lines: at latitude 39.25, c = 0.25 puts parallel 39 a quarter
    // of a degree below the centre, and b = 1 in y2 gives parallel 40 above it.
    const float c = lat - std::floor(lat), dd = lon - std::floor(lon);
    // Meridians fall on even degrees, so an odd whole degree starts one step further out. For 3.5,
    // t = 1 gives 1.5 degrees east, which is 2, and 0.5 west, which is 4.
    const float t0 = std::floor(lon / 2) == std::floor(lon) / 2 ? 0 : 1;
    for (float t = t0;; t += 2) {
        const float x1 = (dd + t) * v.e * v.cx + 320, x2 = (dd - t) * v.e * v.cx + 320;
        map_line(d, x1, 0, x1, 350 * g.V, 1);
        map_line(d, x2, 0, x2, 350 * g.V, 1);
        // Only x1 is tested, so the loop ends only if x1 grows. That needs a positive spacing,
        // which is why the centres at or past the pole are never passed to this function.
        if (x1 >= 9999) break;
    }
    for (float b = 0;; b += 1) {
        const float y1 = (c + b) * v.e * g.V + g.y0, y2 = (c - b) * v.e * g.V + g.y0;
        map_line(d, 0, y1, 640, y1, 1);
        map_line(d, 0, y2, 640, y2, 1);
        if (y1 >= 9999 * g.V) break;
    }
}

TEST_F(Overlays, GridNearThePoleIsTheWholeGrid) {
    struct Case {
        float lat, lon, range;
    } cases[] = {{89.7f, 0, 512}, {89.9f, 3.5f, 300}, {60, 76.5f, 64}, {-89.5f, -10, 128}};
    for (const auto& c : cases) {
        view(c.lat, c.lon, c.range);
        draw_map_for_view(p);
        h.display.cls();
        unbounded_grid(p);
        // A copy is needed because the second grid is drawn on the same display.
        const std::vector<std::uint8_t> expected(h.display.pixels().begin(),
                                                 h.display.pixels().end());
        h.display.cls();
        draw_grid_lines(p);
        EXPECT_TRUE(std::ranges::equal(h.display.pixels(), expected))
            << c.lat << "N " << c.lon << "W R " << c.range;
    }
    view(89.7f, 0, 512);
    draw_map_for_view(p);
    h.display.cls();
    draw_grid_lines(p);
    int lit = 0;
    for (int x = 0; x < 640; ++x) lit += px(x, 5) == 1;
    // At 89.7 N and range 512, meridians 2 degrees apart are only about 0.28 pixels apart, so
    // together they fill the whole pixel row.
    EXPECT_EQ(lit, 640);
    // Past the pole the spacing turns negative; the grid still ends.
    for (float lat : {95.0f, 90.0f, -100.0f}) {
        view(lat, 0, 512);
        draw_map_for_view(p);
        draw_grid_lines(p);
    }
}

// The rings are fixed in pixels: one crosses the centre row 196 pixels out and another at half
// that, 98, with nothing at 150 between them. What changes with the range is the distance they
// stand for.
TEST_F(Overlays, RangeRingsKeepTheirSizeOnScreen) {
    for (float r : {1.0f, 64.0f, 8192.0f}) {
        view(39, 77, r);
        draw_map_for_view(p);
        h.display.cls();
        draw_range_rings(p);
        EXPECT_EQ(px(320 + 196, 175), 7) << r;
        EXPECT_EQ(px(320 - 98, 175), 7) << r;
        EXPECT_EQ(px(320 + 150, 175), 0) << r;
    }
}

TEST_F(Overlays, MapBordersAndTheirThreshold) {
    h.fs().put("MAPLIST.tko",
               "39\n77\n64\n0\n* BEGIN *\nBIG, 39, 77, 600\nMID, 39, 77, 100\nSMALL, 39, 77, 20\n");
    read_map_list(p);
    view(39, 77, 128);
    draw_map_for_view(p);
    // Set above half the range of 128 so that drawing the borders has to cut it back.
    p.map.BorderThreshold = 256;
    draw_map_borders(p);
    EXPECT_FLOAT_EQ(p.map.BorderThreshold, 64);  // cut back to R / 2
    EXPECT_EQ(text::rtrim(h.row(24)),
              " Showing BORDERS of all MAPS in  MAPLIST.MAP file with ranges greater than 64");
    // MID: half-height 100 x 78.125 / 60 = 130.2 pixels, in colour 12 (range above 64).
    const float w = 130.2083f / 400 * 640 * std::cos(39 / 57.296f);
    // The half-width is 130.2 / 400 x 640 x cos 39, about 162 pixels, which puts the right edge
    // near x = 482.
    EXPECT_EQ(px(pixel(320 + w), 175), 12);
    EXPECT_EQ(px(320, pixel(175 + 130.2083f)), 12);
    // SMALL (range 20) is under the threshold: no outline.
    const float ws = 20 * 78.125f / 60 / 400 * 640 * std::cos(39 / 57.296f);
    EXPECT_NE(px(pixel(320 + ws), 175), 15);
    // Eight halvings lead from 64 to 0.25, so ten calls also show that the threshold stops there.
    for (int i = 0; i < 10; ++i) show_smaller_map_borders(p);
    EXPECT_FLOAT_EQ(p.map.BorderThreshold, 0.25f);
    EXPECT_EQ(px(pixel(320 + ws), 175), 10);  // now outlined, in the colour of ranges above 16
    show_larger_map_borders(p);
    EXPECT_FLOAT_EQ(p.map.BorderThreshold, 0.5f);
}

TEST_F(Overlays, FeatureMenuTogglesAndItsFollowUps) {
    one_map(100, {15});
    view(9.99f, 9.5f, 4);
    draw_map_for_view(p);
    // The key has to be waiting before the menu is called. A lower-case letter works as its
    // capital does.
    h.type("r");
    map_features_menu(p);
    EXPECT_FALSE(is_set(p.map.features.Road));
    EXPECT_EQ(h.row(1).substr(17, 18), " Features OFF = R ");  // redrawn

    h.type("A");
    map_features_menu(p);
    EXPECT_FALSE(is_set(p.map.features.All));
    EXPECT_FALSE(is_set(p.map.features.Call));
    // Set by hand so that the next A has something to clear: turning everything back on restores
    // Road and Heading but leaves Dim off.
    p.map.features.Dim = kTrue;
    h.type("A");
    map_features_menu(p);
    EXPECT_TRUE(is_set(p.map.features.Road));
    EXPECT_TRUE(is_set(p.map.features.Heading));
    EXPECT_FALSE(is_set(p.map.features.Dim));

    // T swaps the screen colours to 8 on 15, and a second T brings back 15 on 0.
    h.type("T");
    map_features_menu(p);
    EXPECT_EQ(h.display.foreground(), 8);
    EXPECT_EQ(h.display.background(), 15);
    h.type("T");
    map_features_menu(p);
    EXPECT_EQ(h.display.foreground(), 15);
    EXPECT_EQ(h.display.background(), 0);

    h.type("\r");  // no key: nothing changes
    const FeatureToggles before = p.map.features;
    map_features_menu(p);
    EXPECT_EQ(before.All, p.map.features.All);
}

TEST_F(Overlays, PlacementHintAndDefaultMapNotice) {
    // Must be set before the draw, which prints the placement hint itself.
    p.settings.OwnPositionUnset = kTrue;
    view(39, 77, 64);
    draw_map_for_view(p);
    EXPECT_EQ(h.row(3).substr(50, 29), "Move cursor to your  QTH with");
    EXPECT_EQ(h.row(25).substr(0, 25), "*****  Hit H for Help... ");
    show_default_map_notice(p);
    EXPECT_EQ(h.row(23).substr(0, 20), "** MAP is defaulted ");
    // 79 characters each: the second starts in the last column of row 23.
    EXPECT_EQ(h.row(23).substr(78, 2), "**");
    // The first asterisk of the second line took column 80 of row 23, so row 24 opens with the
    // other one.
    EXPECT_EQ(h.row(24).substr(0, 20), "* Non-US stations sh");
}

}  // namespace
