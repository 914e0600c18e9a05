// Renders the map screen with a few stations into the build folder, so that
// a person can look at what the operator sees (map_screen.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "map/grid.h"
#include "map/map_list.h"
#include "map/map_screen.h"
#include "map/projection.h"
#include "map_test_support.h"
#include "support/harness.h"

namespace {

using maptest::fixture;

// Draws the same six stations on a map in up to three pictures: small test maps at both screen
// sizes, and the bundled maps if they are there. Each picture gets a fresh harness, whose file
// system is filled with maps before the program reads its map list; stations are then put straight
// into the position table and the map is drawn. The test checks that a picture could be saved, not
// what it shows.
std::string contents(const std::filesystem::path& path) {
    // Binary mode keeps line ends and other bytes as they are on disk. A file that cannot be
    // opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The small test map set, or the maps that ship in data/.
void put_maps(Harness& h, bool bundled) {
    if (!bundled) {
        h.fs().put("MAPLIST.tko", fixture("MAPLIST.tko"));
        // The program's file system takes names with a backslash, the fixtures a slash.
        for (const char* m : {"REGION", "STATE", "CITY"})
            h.fs().put(std::string("MAPS\\") + m, fixture(std::string("MAPS/") + m));
        return;
    }
    const std::filesystem::path data = std::filesystem::path(TEKO_SOURCE_DIR) / "data";
    h.fs().put("MAPLIST.tko", contents(data / "MAPLIST.tko"));
    for (const auto& f : std::filesystem::directory_iterator(data / "MAPS"))
        h.fs().put("MAPS\\" + f.path().filename().string(), contents(f.path()));
}

void render(bool small_screen, bool bundled, const std::string& png) {
    Harness h;
    Program& p = h.program();
    if (small_screen) {
        // Display mode and map geometry are set separately and must agree, or the map would be
        // laid out for another screen height.
        h.display.set_mode(DisplayMode::Cga16);
        p.map.Geometry = geometry_for_mode(DisplayMode::Cga16);
    }
    put_maps(h, bundled);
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
    // Holds the last index in use, not the number of records: six stations fill 0 to 5, so it
    // becomes 5.
    p.tables.PositCount = slot - 1;
    draw_map_for_view(p);
    // Squares and rings are added to the map just drawn, so they come after it.
    show_grid_squares(p);
    draw_range_rings(p);
    EXPECT_TRUE(h.display.screenshot(std::string(TEKO_BINARY_DIR) + "/" + png));
}

TEST(MapPicture, MapWithStationsRendersToAPicture) {
    render(false, false, "map_screen.png");
    render(true, false, "map_screen_640x200.png");
    if (std::filesystem::exists(std::filesystem::path(TEKO_SOURCE_DIR) / "data" / "MAPLIST.tko"))
        render(false, true, "map_screen_bundled.png");
}

}  // namespace
