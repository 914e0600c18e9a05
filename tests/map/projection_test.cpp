// The projection, the view factors, zoom clamping and the cursor with its
// status box.
#include "map/projection.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "map/map_cursor.h"
#include "map/map_list.h"
#include "map/map_screen.h"
#include "support/harness.h"

namespace {

// Drives the map code through a harness that holds one program: the tests set a centre and range
// in the settings, mostly redraw, then check pixels, settings or text rows. Longitude counts
// positive to the west, so a larger one lies further left. A redraw turns the settings into the
// View factors and puts the cursor at the centre, so project is called after it. Later tests cover
// what shares the screen with the map: the status box, the quick reference and the bottom row.
struct MapScreen : ::testing::Test {
    Harness h;
    // Refers into h, so h must stay declared above it: members are built in that order.
    Program& p = h.program();
    // Writes only the settings; the View keeps its old factors until the map is drawn.
    void centre(float lat, float lon, float range) {
        p.settings.MapCenterLat = lat;
        p.settings.MapCenterLon = lon;
        p.settings.MapRange = range;
    }
};

TEST_F(MapScreen, OneDegreeOfLongitudeAtLatitude39AndRange64Is166Point5Pixels) {
    centre(39, 77, 64);
    draw_map_for_view(p);
    const ScreenPoint west = project(p, 39, 78), east = project(p, 39, 76);
    EXPECT_NEAR(east.x - 320, 166.5f, 0.05f);
    EXPECT_NEAR(320 - west.x, 166.5f, 0.05f);
    EXPECT_FLOAT_EQ(east.y, 175);
    // North is up: a point a degree north lies e x V = 156.25 pixels above the centre.
    EXPECT_FLOAT_EQ(project(p, 40, 77).y, 175 - 156.25f);
    EXPECT_FLOAT_EQ(p.map.View.ey, 156.25f);
}

TEST_F(MapScreen, TheSmallScreenScalesLatitudeByHalf) {
    // The geometry goes in before the draw, which works out ey from it: 156.25 / 2 = 78.125, about
    // a centre row of 100.
    p.map.Geometry = geometry_for_mode(DisplayMode::Cga16);
    centre(39, 77, 64);
    draw_map_for_view(p);
    EXPECT_FLOAT_EQ(project(p, 40, 77).y, 100 - 78.125f);
    EXPECT_FLOAT_EQ(p.map.View.ey, 78.125f);
    EXPECT_FLOAT_EQ(p.map.View.CursorY, 100);
}

TEST_F(MapScreen, VisibleWindowIsRangeOver38And55Degrees) {
    // The range is 209, chosen so that both limits come out short: 209 / 55 = 3.8 degrees of
    // latitude and 209 / 38 = 5.5 of longitude either side of the centre. The points below lie
    // just inside or just outside one of them.
    centre(39, 77, 38 * 55 / 10.0f);
    EXPECT_TRUE(in_view(p, 39 + 3.75f, 77 - 5.25f));
    EXPECT_FALSE(in_view(p, 39 + 3.9f, 77));
    EXPECT_FALSE(in_view(p, 39, 77 + 5.6f));
}

TEST_F(MapScreen, RedrawClampsTheRange) {
    // The limits are 0.125 and 8192. For example 0.5 x 0.125 = 0.0625 is raised to 0.125, while 64
    // x 8 = 512 lies between them and stays.
    struct Case {
        float range, factor, expected;
    } cases[] = {{8192, 2, 8192}, {0.125f, 0.5f, 0.125f}, {0.5f, 0.125f, 0.125f}, {64, 8, 512},
                 {64, 1, 64},     {1e9f, 1, 8192}};
    for (const auto& c : cases) {
        centre(39, 77, c.range);
        // The cursor is put away from the centre, so the last two checks show that the centre
        // moved to it whether or not the range was clamped.
        p.selection.CursorLat = 39.5f;
        p.selection.CursorLon = 76.5f;
        p.settings.MapRange *= c.factor;
        recentre_on_cursor(p);
        EXPECT_FLOAT_EQ(p.settings.MapRange, c.expected) << c.range << " x " << c.factor;
        EXPECT_FLOAT_EQ(p.settings.MapCenterLat, 39.5f);
        EXPECT_FLOAT_EQ(p.settings.MapCenterLon, 76.5f);
    }
}

TEST_F(MapScreen, AfterARedrawTheCursorIsAtTheCentreAndTheStatusBoxShowsIt) {
    centre(38.8125f, 76.4375f, 64);
    // A stale cursor far off the map; the redraw has to replace it with the centre, or the
    // latitude row below would read 10.
    p.selection.CursorLat = 10;
    draw_map_for_view(p);
    EXPECT_FLOAT_EQ(p.map.View.CursorX, 320);
    EXPECT_FLOAT_EQ(p.map.View.CursorY, 175);
    EXPECT_EQ(text::left(h.row(1), 16), " Rng  64 Miles  ");
    // The fraction of a degree becomes minutes: 0.8125 x 60 = 48.75.
    EXPECT_EQ(text::left(h.row(2), 15), " Lat  38 48.75N");
    EXPECT_EQ(text::left(h.row(3), 15), " Lon 076 26.25W");
    EXPECT_EQ(p.map.View.CursorText, "/3848.75N/07626.25W");
}

TEST_F(MapScreen, StatusBoxFormsOfRangeAndHemispheres) {
    // Negative latitudes read S and negative longitudes E. Half a degree prints as "30" and
    // blanks, while a whole degree prints "00.00". Hundredths are cut, not rounded: 1/64 degree is
    // 0.9375 minutes and shows as 00.93. With the longest range "Miles" shrinks to "Mi", so the
    // row still ends within the 16 columns compared.
    struct Case {
        float range, lat, lon;
        const char *rng, *lat_text, *lon_text;
    } cases[] = {
        {0.125f, -33.5f, -2.25f, " Rng.125 Miles  ", " Lat  33 30   S", " Lon 002 15   E"},
        {8192, 0.5f, 179.5f, " Rng8192 Miles  ", " Lat  00 30   N", " Lon 179 30   W"},
        {64, 1.0f / 64, 0.5f, " Rng  64 Miles  ", " Lat  00 00.93N", " Lon 000 30   W"},
        // A range longer than four characters is shown whole.
        {100.5f, 39, 76.5f, " Rng100.5 Miles ", " Lat  39 00.00N", " Lon 076 30   W"},
        {1234.567f, 39, 76.5f, " Rng1234.567 Mi ", " Lat  39 00.00N", " Lon 076 30   W"},
    };
    for (const auto& c : cases) {
        centre(c.lat, c.lon, c.range);
        draw_map_for_view(p);
        EXPECT_EQ(text::left(h.row(1), 16), c.rng) << c.range;
        EXPECT_EQ(text::left(h.row(2), 15), c.lat_text) << c.lat;
        EXPECT_EQ(text::left(h.row(3), 15), c.lon_text) << c.lon;
    }
}

TEST_F(MapScreen, CursorStepsAreFiveAndTwentyPixelsOfLatitude) {
    centre(39, 77, 64);
    draw_map_for_view(p);
    // Five pixels at range 64 are 5 / 156.25 = 0.032 degrees. Longitude moves by the same number
    // of degrees, so a sideways step is not exactly five pixels wide.
    const float step = 5 / 156.25f;
    struct Case {
        void (*key)(Program&);
        float dlat, dlon;
        const char* name;
    } cases[] = {{cursor_right, 0, -step, "right"},
                 {cursor_left, 0, step, "left"},
                 {cursor_up, step, 0, "up"},
                 {cursor_down, -step, 0, "down"},
                 {cursor_far_right, 0, -4 * step, "6"},
                 {cursor_far_left, 0, 4 * step, "4"},
                 {cursor_far_up, 4 * step, 0, "8"},
                 {cursor_far_down, -4 * step, 0, "2"}};
    for (const auto& c : cases) {
        // Back to the centre for each key, so that errors do not add up and each step is measured
        // alone.
        p.selection.CursorLat = 39;
        p.selection.CursorLon = 77;
        c.key(p);
        EXPECT_NEAR(p.selection.CursorLat, 39 + c.dlat, 1e-5f) << c.name;
        EXPECT_NEAR(p.selection.CursorLon, 77 + c.dlon, 1e-5f) << c.name;
    }
    // A vertical step moves the circle 5 pixels; the map is not redrawn.
    p.selection.CursorLat = 39;
    p.selection.CursorLon = 77;
    cursor_up(p);
    EXPECT_NEAR(p.map.View.CursorY, 170, 1e-3f);
}

TEST_F(MapScreen, StatusTextWaitsUntilKeysStopForATenthOfASecond) {
    centre(39, 77, 64);
    draw_map_for_view(p);
    // The row as the redraw left it; it must stay like this while the key repeats.
    const std::string before = h.row(2);
    for (int i = 0; i < 5; ++i) {
        h.clock.advance(0.05f);
        // The cursor functions are called directly, so the test itself stamps the time of the key
        // that the wait is measured from.
        p.core.LastKeyTime = h.clock.seconds();
        cursor_far_up(p);
        EXPECT_TRUE(p.map.View.StatusPending);
        EXPECT_EQ(h.row(2), before) << "repeat " << i;
    }
    // No time has passed since the last key, so the box must still wait.
    show_pending_status(p);
    EXPECT_EQ(h.row(2), before);
    h.clock.advance(0.15f);
    show_pending_status(p);
    EXPECT_FALSE(p.map.View.StatusPending);
    // Five far steps are 5 x 0.128 = 0.64 degrees, or 38.4 minutes. The float sum falls just short
    // and digits are cut, hence 38.3.
    EXPECT_EQ(text::left(h.row(2), 13), " Lat  39 38.3");

    // A key that leaves the map before the box is printed: the other screen stays clean.
    p.core.LastKeyTime = h.clock.seconds();
    cursor_up(p);
    p.core.ScreenName = "LSL";
    h.display.cls();
    h.clock.advance(0.2f);
    show_pending_status(p);
    // The pending text is dropped, not kept for the return to the map.
    EXPECT_FALSE(p.map.View.StatusPending);
    EXPECT_EQ(text::trim(h.row(2)), "");
}

TEST_F(MapScreen, QuickReferenceScrollsByThreeAndWraps) {
    // Entries count from 1. With 75 of them in steps of three, the first line shown runs 1, 4, ...
    // 73.
    for (int i = 1; i <= 75; ++i)
        p.screens.QuickRef[static_cast<std::size_t>(i)] = "entry " + std::to_string(i);
    centre(39, 77, 64);
    draw_map_for_view(p);
    show_quick_reference(p);
    EXPECT_EQ(h.row(1).substr(0, 16), "entry 1         ");
    EXPECT_EQ(h.row(3).substr(0, 16), "entry 3         ");
    cursor_up(p);
    // One step back from 1 wraps to the last group, 73 to 75.
    EXPECT_EQ(p.map.QuickRefFirst, 73);
    EXPECT_EQ(h.row(3).substr(0, 16), "entry 75        ");
    EXPECT_FLOAT_EQ(p.selection.CursorLat, 39);  // the cursor did not move
    cursor_down(p);
    cursor_down(p);
    EXPECT_EQ(p.map.QuickRefFirst, 4);
    // From 4, 24 steps of three reach 4 + 72 = 76, one past the last entry.
    for (int i = 0; i < 24; ++i) cursor_down(p);
    EXPECT_EQ(p.map.QuickRefFirst, 1);  // 76 wraps to 1
    end_quick_reference(p);
    // With the list closed the same key moves the cursor again, here to the south.
    cursor_down(p);
    EXPECT_LT(p.selection.CursorLat, 39);
}

TEST_F(MapScreen, ScaleBarAndTrackMemoryOnRow25) {
    centre(39, 77, 64);
    p.tables.TrackCount = 51;
    draw_map_for_view(p);
    const std::string row = h.row(25);
    // Offsets count from 0, so the 25 characters from 15 end at 39, where the tab's bar stands.
    EXPECT_EQ(row.substr(15, 25), "|<-- 64 Statute Mi -->  |");
    EXPECT_EQ(row[39], '|');
    EXPECT_EQ(row.substr(53, 23), "Track Memory is 25 % fu");
}

// A label that reaches the tab's column: the bar stays on row 25 and the
// screen does not scroll.
TEST_F(MapScreen, ALongScaleBarLabelNeverScrollsTheMap) {
    // With 100.5 the bar is 26 characters long and ends at offset 40, one past the tab's column.
    struct Case {
        float range;
        const char* bar;
    } cases[] = {{100.5f, "|<-- 100.5 Statute Mi -->|"},
                 {599.5f, "|<-- 599.5 Statute Mi -->|"},
                 {1234.567f, "|<-- 1234.567 Statute Mi -->|"}};
    for (const auto& c : cases) {
        centre(39, 76.5f, c.range);
        draw_map_for_view(p);
        // 29 characters are just enough for the longest bar, the one for 1234.567.
        EXPECT_EQ(text::rtrim(h.row(25).substr(15, 29)), c.bar) << c.range;
    }
}

}  // namespace
