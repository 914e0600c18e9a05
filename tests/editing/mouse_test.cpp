// The mouse in the window: a click and the wheel reach the keys' own actions
// (the fake keyboard hands the events to the loop's keyboard poll).
#include <gtest/gtest.h>

#include "editing/selection.h"
#include "editing_fixture.h"
#include "map/projection.h"
#include "stations/list_screens.h"

namespace {

using editingtest::EditingTest;
using editingtest::posit;

class Mouse : public EditingTest {
  protected:
    void click(int x, int y) {
        h.keyboard.click(x, y);
        poll_keyboard(p);
    }
    void wheel(bool up) {
        h.keyboard.wheel(up);
        poll_keyboard(p);
    }
};

TEST_F(Mouse, AClickOnAStationHooksItAsReturnAtTheCursorDoes) {
    stations({posit("K1", "3910.00N/07640.00W>"), posit("K2", "3905.00N/07635.00W>")});
    const ScreenPoint k2 = project(p, 39.083333f, 76.583333f);
    // A few pixels off the symbol still finds it.
    click(pixel(k2.x) + 3, pixel(k2.y) - 2);
    EXPECT_TRUE(is_set(p.selection.Hooked));
    EXPECT_EQ(p.selection.HookedSlot, 2);
    EXPECT_EQ(text::rtrim(h.row(22)), "Hooked K2");
    EXPECT_NEAR(p.selection.CursorLat, 39.083333f, 1e-4f);
    EXPECT_NEAR(p.selection.CursorLon, 76.583333f, 1e-4f);
}

TEST_F(Mouse, AClickOnTheMapElsewherePlacesTheCursorThere) {
    stations({posit("K1", "3910.00N/07640.00W>")});
    for (const auto& [x, y] : {std::pair{400, 200}, std::pair{150, 300}, std::pair{639, 80}}) {
        click(x, y);
        EXPECT_FALSE(is_set(p.selection.Hooked)) << x << "," << y;
        const ScreenPoint at = project(p, p.selection.CursorLat, p.selection.CursorLon);
        EXPECT_NEAR(at.x, x, 0.5f) << x << "," << y;
        EXPECT_NEAR(at.y, y, 0.5f) << x << "," << y;
        EXPECT_EQ(p.map.View.CursorX, at.x);
        // Return there finds nothing, as after the arrow keys.
        EXPECT_EQ(hook_search(p), -1);
    }
}

TEST_F(Mouse, TheWheelZoomsTheMapAsPgDnAndPgUpDo) {
    wheel(true);
    EXPECT_EQ(p.settings.MapRange, 32.0f);
    wheel(true);
    EXPECT_EQ(p.settings.MapRange, 16.0f);
    wheel(false);
    EXPECT_EQ(p.settings.MapRange, 32.0f);
    h.advance(1);  // the status box follows once the keys stop
    poll_keyboard(p);
    EXPECT_EQ(h.row(1).substr(0, 16), " Rng  32 Miles  ");
}

// A click on a row of the POSITS list puts the list cursor there: Return
// then works on the station of that row.
TEST_F(Mouse, AClickOnAListRowMovesTheListCursorThere) {
    stations({posit("K1", "3910.00N/07640.00W>"), posit("K2", "3905.00N/07635.00W>"),
              posit("K3", "3906.00N/07636.00W>")});
    show_posits(p);
    const int row_height = 14;
    for (const int slot : {3, 1, 2}) {
        click(200, (6 + slot - 1) * row_height + 5);  // text row 6 + slot
        EXPECT_EQ(row_to_slot(p, p.lists.CursorY, p.keys.PositsFirst), slot) << slot;
    }
    h.type("M");
    key("\r");
    EXPECT_EQ(p.core.ScreenName, "MAP");
    EXPECT_EQ(p.selection.HookedSlot, 2);
    // Off the rows of the list, a click does nothing.
    show_posits(p);
    const float cursor = p.lists.CursorY;
    click(200, 2);
    click(200, 24 * row_height + 3);
    EXPECT_EQ(p.lists.CursorY, cursor);
}

TEST_F(Mouse, ElsewhereTheMouseDoesNothing) {
    p.core.ScreenName = "HELP";
    const float range = p.settings.MapRange;
    const float lat = p.selection.CursorLat;
    wheel(true);
    click(300, 200);
    EXPECT_EQ(p.settings.MapRange, range);
    EXPECT_EQ(p.selection.CursorLat, lat);
}

}  // namespace
