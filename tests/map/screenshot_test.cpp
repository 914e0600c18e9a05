// Renders the map screen with a few stations into the build folder, so that
// a person can look at what the operator sees (map_screen.png).
#include <gtest/gtest.h>

#include "map/grid.h"
#include "map/map_list.h"
#include "map/map_screen.h"
#include "map/projection.h"
#include "map_test_support.h"
#include "support/harness.h"

namespace {

using maptest::fixture;

void render(bool small_screen, const std::string& png) {
    Harness h;
    Program& p = h.program();
    if (small_screen) {
        h.display.set_mode(DisplayMode::Cga16);
        p.map.Geometry = geometry_for_mode(DisplayMode::Cga16);
    }
    h.fs().put("MAPLIST.tko", fixture("MAPLIST.tko"));
    for (const char* m : {"REGION", "STATE", "CITY"})
        h.fs().put(std::string("MAPS\\") + m, fixture(std::string("MAPS/") + m));
    read_map_list(p);
    p.settings.MapCenterLat = 39.0f;
    p.settings.MapCenterLon = 76.7f;
    p.settings.MapRange = 64;
    p.core.HeardTime = "221200";
    using maptest::station;
    const maptest::Station stations[] = {
        station("W3ABC", '!', "3900.00N", "07642.00W", '-'),
        station("K3CAR", '@', "3905.00N", "07700.00W", '>', "045", "030"),
        station("WX3MD", '!', "3850.00N", "07620.00W", '_'),
        station("DIGI", '!', "3930.00N", "07650.00W", '#'),
        station("DF1", '!', "3840.00N", "07710.00W", '\\', "000", "000", " 060/004"),
        station("OBJ", '*', "3920.00N", "07600.00W", '['),
    };
    int slot = 0;
    for (const auto& s : stations)
        p.tables.PositList[static_cast<std::size_t>(slot++)] = maptest::record(s);
    p.tables.PositCount = slot - 1;
    draw_map_for_view(p);
    show_grid_squares(p);
    draw_range_rings(p);
    EXPECT_TRUE(h.display.screenshot(std::string(TEKO_BINARY_DIR) + "/" + png));
}

TEST(MapPicture, MapWithStationsRendersToAPicture) {
    render(false, "map_screen.png");
    render(true, "map_screen_640x200.png");
}

}  // namespace
