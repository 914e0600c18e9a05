// The map list, the choice of map, the four map slots and the map files.
#include "map/map_files.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/error_trap.h"
#include "base/text.h"
#include "map/map_keys.h"
#include "map/map_list.h"
#include "map/map_screen.h"
#include "map/projection.h"
#include "map_test_support.h"
#include "support/harness.h"

namespace {

using maptest::fixture;

// Puts a list of three maps and their files into the harness's file system, without running the
// start-up: a test calls read_map_list itself. p refers into h, so h must stay declared before it.
// googletest builds a new fixture for each test, so slots and counts start fresh.
struct MapFiles : ::testing::Test {
    Harness h;
    Program& p = h.program();
    void SetUp() override {
        h.fs().put("MAPLIST.tko", fixture("MAPLIST.tko"));
        for (const char* m : {"REGION", "STATE", "CITY"})
            h.fs().put(std::string("MAPS\\") + m, fixture(std::string("MAPS/") + m));
    }
    // MapList counts from 1 and its names are padded with blanks to 12 characters, which are cut
    // off here for comparing.
    std::string current_name() {
        return text::rtrim(p.map.MapList[static_cast<std::size_t>(p.map.View.CurrentMap)].Name);
    }
    // Changes the settings and nothing else; choose_map or draw_map_for_view has to follow before
    // the map changes. Longitude is positive to the west.
    void view(float lat, float lon, float range) {
        p.settings.MapCenterLat = lat;
        p.settings.MapCenterLon = lon;
        p.settings.MapRange = range;
    }
};

TEST_F(MapFiles, MapListGivesTheDefaultViewAndTheMapsAfterTheBeginLine) {
    read_map_list(p);
    EXPECT_FLOAT_EQ(p.settings.MapCenterLat, 39.25f);
    EXPECT_FLOAT_EQ(p.settings.MapCenterLon, 76.5f);
    EXPECT_FLOAT_EQ(p.settings.MapRange, 64);  // 100 on line 3: the power of two below it
    // The range as written is kept beside the rounded one, because the default view of key 1 goes
    // back to it.
    EXPECT_FLOAT_EQ(p.map.View.ListRange, 100);
    ASSERT_EQ(p.map.MapCount, 3);  // *SKIP.MAP is dropped and its place reused
    EXPECT_EQ(p.map.MapList[1].Name, "REGION      ");
    EXPECT_EQ(p.map.MapList[2].Name, "STATE       ");
    EXPECT_FLOAT_EQ(p.map.MapList[2].Lon, 76.7f);
    EXPECT_FLOAT_EQ(p.map.MapList[3].Range, 30);

    // Moves the range away first, so that the 100 below must have been put back by the call.
    p.settings.MapRange = 8;
    show_list_default_view(p);  // key 1 brings back the range as written
    EXPECT_FLOAT_EQ(p.settings.MapRange, 100);
}

// read_map_list reports the missing list by a flag, an error code and the text on row 1, and then
// returns. Ending the program is left to the start-up, which the next test covers.
TEST_F(MapFiles, MissingMapListStopsTheProgramWithItsName) {
    h.fs().remove("MAPLIST.tko");
    read_map_list(p);
    EXPECT_TRUE(p.map.MapListMissing);
    EXPECT_EQ(p.core.LastErrorCode, 53);
    EXPECT_EQ(text::rtrim(h.row(1)), "Can't run without MAPLIST.tko file!");
}

// Stands outside the MapFiles fixture, whose SetUp would supply a list. ProgramEnded comes out of
// start_up as an exception, and the harness can still be asked for the screen afterwards.
TEST(MapStartUpWithoutList, EndsTheProgram) {
    Harness h(HarnessOptions{.no_map_list = true});
    EXPECT_THROW(h.start_up(), ProgramEnded);
    EXPECT_EQ(text::rtrim(h.row(1)), "Can't run without MAPLIST.tko file!");
}

TEST_F(MapFiles, TooManyMapsAreCutAt120WithAWarning) {
    std::string list = "39\n77\n64\n0\n* BEGIN *\n";
    // 130 entries, ten more than the list holds.
    for (int i = 1; i <= 130; ++i) list += "M" + std::to_string(i) + ", 39, 77, 100\n";
    h.fs().put("MAPLIST.tko", list);
    const float before = h.now();
    read_map_list(p);
    EXPECT_EQ(p.map.MapCount, 120);
    EXPECT_EQ(text::trim(h.row(12)), "Too many MAPS in MAPLIST.map file");
    // The warning holds up the reading for 5 seconds of the harness's clock.
    EXPECT_NEAR(h.now() - before, 5, 0.01f);
}

// Maps further down the list take precedence, so a list goes from large maps to small ones. The
// first two cases share a centre and differ in range: at 4 miles CITY, whose range is 30, is
// chosen, at 64 it gives way to STATE. At 10, 10 no map covers the view and entry 1 is used.
TEST_F(MapFiles, TheLastCoveringMapWinsAndEntryOneWhenNoneCovers) {
    read_map_list(p);
    struct Case {
        float lat, lon, range;
        const char* map;
    } cases[] = {{39.3f, 76.6f, 4, "CITY"},
                 {39.3f, 76.6f, 64, "STATE"},
                 {39.0f, 77.0f, 256, "REGION"},
                 {10, 10, 1, "REGION"}};
    for (const auto& c : cases) {
        view(c.lat, c.lon, c.range);
        choose_map(p);
        EXPECT_EQ(current_name(), c.map) << c.lat << " " << c.lon << " R " << c.range;
        EXPECT_EQ(p.core.ScreenName, "MAP");
    }
}

TEST_F(MapFiles, AltUShowsTheMapUnderTheCurrentOneAndBack) {
    read_map_list(p);
    view(39.3f, 76.6f, 4);
    draw_map_for_view(p);
    EXPECT_EQ(current_name(), "CITY");
    // Set by hand to show that swapping maps switches Just mode off.
    p.map.JustMode = kTrue;
    swap_previous_map(p);
    EXPECT_EQ(current_name(), "STATE");
    EXPECT_FALSE(is_set(p.map.JustMode));
    swap_previous_map(p);
    EXPECT_EQ(current_name(), "CITY");
}

TEST_F(MapFiles, LoadingReadsHeaderPointsPenRecordsAndLabels) {
    read_map_list(p);
    view(39.0f, 76.7f, 64);
    draw_map_for_view(p);
    // The first map loaded goes into slot 0. Slots count from 0, while the points and labels
    // inside them count from 1.
    const MapSlot& s = p.map.Slots[0];
    EXPECT_EQ(s.Name, "STATE       ");
    EXPECT_FLOAT_EQ(s.OriginLat, 40);
    EXPECT_FLOAT_EQ(s.UnitsPerDegree, 100);
    // Pen records are counted as points too.
    EXPECT_EQ(s.PointCount, 21);
    EXPECT_EQ(s.X[1], 0);  // a pen record, its colour in y
    EXPECT_EQ(s.Y[1], 6);
    // Points are in map units from the origin, with y growing southward: at 100 units per degree,
    // y 10 below the origin latitude 40 is 39.9 north.
    EXPECT_EQ(s.X[2], 10);
    EXPECT_EQ(s.Y[2], 10);
    ASSERT_EQ(s.LabelCount, 3);
    EXPECT_EQ(s.Labels[1].Text, "BALTIMORE   ");
    EXPECT_FLOAT_EQ(s.Labels[3].MaxRange, 64);
    // The slot after the one just filled is the next to be used, and one drawing counts as one
    // use.
    EXPECT_EQ(p.map.NextSlot, 1);
    EXPECT_EQ(s.UseCount, 1);
}

TEST_F(MapFiles, PointsAreScaledByTheVerticalFactorAtLoad) {
    // Has to be set before the load, since the factor goes into the stored points: the y of 10
    // seen in the test above becomes 10 x 0.5 = 5.
    p.map.Geometry.V = 0.5f;
    ASSERT_TRUE(load_map_file(p, 2, "STATE       "));
    EXPECT_EQ(p.map.Slots[2].Y[2], 5);
    EXPECT_EQ(p.map.Slots[2].Y[1], 6);  // pen colours are not scaled
}

// A, B, C and D fill slots 0 to 3 with 3, 1, 2 and 4 uses. E takes slot 1 from B, and the other
// counts go back to 1, so old use no longer protects a slot. F then finds A, C and D level at 1
// and takes slot 2, the one after E, which drives out C.
TEST_F(MapFiles, AFifthMapReplacesTheLeastUsedSlotAndTheNextGoesAfterIt) {
    h.fs().put("MAPLIST.tko",
               "0\n0\n1\n0\n* BEGIN *\nA, 10, 10, 100\nB, 20, 20, 100\nC, 30, 30, 100\n"
               "D, 40, 40, 100\nE, 50, 50, 100\nF, 60, 60, 100\n");
    for (const char* m : {"A", "B", "C", "D", "E", "F"})
        h.fs().put(std::string("MAPS\\") + m, "0\n0\n100\n0\n0\n0\n0\nx\n0 0 15\n10 10\n20 20\n");
    read_map_list(p);
    const float lats[] = {10, 20, 30, 40};
    const int redraws[] = {3, 1, 2, 4};  // B is used least
    for (int i = 0; i < 4; ++i)
        for (int n = 0; n < redraws[i]; ++n) {
            // The maps lie 10 degrees apart with a range of 100 miles, so a view centred on one is
            // not covered by another.
            view(lats[i], lats[i], 1);
            draw_map_for_view(p);
        }
    view(50, 50, 1);
    draw_map_for_view(p);
    EXPECT_EQ(text::rtrim(p.map.Slots[1].Name), "E");
    for (const auto& s : p.map.Slots) EXPECT_EQ(s.UseCount, s.Name[0] == 'E' ? 2 : 1);
    EXPECT_EQ(p.map.NextSlot, 2);
    view(60, 60, 1);
    draw_map_for_view(p);
    EXPECT_EQ(text::rtrim(p.map.Slots[2].Name), "F");
    // Slot names are compared with their padding, and -1 means that the map is not loaded.
    EXPECT_EQ(find_map_slot(p, "A           "), 0);
    EXPECT_EQ(find_map_slot(p, "C           "), -1);
}

TEST_F(MapFiles, AMissingMapFileDrawsSlotZeroUnderTheWantedName) {
    read_map_list(p);
    view(39.0f, 76.7f, 64);
    draw_map_for_view(p);  // STATE into slot 0
    // The list still names CITY, so it is chosen as before and the load is what fails.
    h.fs().remove("MAPS\\CITY");
    const float before = h.now();
    view(39.3f, 76.6f, 4);
    draw_map_for_view(p);
    // The message about the missing file holds up the drawing for one second.
    EXPECT_NEAR(h.now() - before, 1, 0.01f);
    // The view falls back to slot 0, which still holds STATE, while the current map stays CITY.
    // Nothing was loaded, so NextSlot does not move.
    EXPECT_EQ(p.map.View.CurrentSlot, 0);
    EXPECT_EQ(p.map.Slots[0].Name, "STATE       ");
    EXPECT_EQ(current_name(), "CITY");
    EXPECT_EQ(p.map.NextSlot, 1);
}

TEST_F(MapFiles, OversizedMapFilesAreCutAtTheSlotLimitsAndSaidOnce) {
    std::string big = "40\n78\n100\n0\n0\n0\n0\nskipped\n0 0 15\n";
    for (int i = 1; i <= 1600; ++i) big += std::to_string(i) + " " + std::to_string(i) + "\n";
    // This record ends the points; the lines after it are read as labels.
    big += "0 -1\n";
    for (int i = 1; i <= 120; ++i) big += "L" + std::to_string(i) + ", 39, 77, 64\n";
    h.fs().put("MAPS\\BIG", big);
    h.fs().put("MAPLIST.tko", "39\n77\n64\n0\n* BEGIN *\nBIG, 39, 77, 600\n");
    // Reading the list also sets the view to its default, 39 and 77 at range 64, which BIG covers,
    // so no call of view is needed.
    read_map_list(p);
    draw_map_for_view(p);
    const MapSlot& s = p.map.Slots[0];
    EXPECT_EQ(s.PointCount, 1500);
    EXPECT_EQ(s.LabelCount, 99);
    // The leading pen record takes place 1, so place 1500 holds the 1499th point and the last 101
    // points are cut.
    EXPECT_EQ(s.X[1500], 1499);
    EXPECT_NE(h.row(25).find("BIG is too big: only 1500 points and 99 labels"), std::string::npos)
        << h.row(25);
    draw_map_for_view(p);  // already loaded: nothing more is said
    EXPECT_EQ(h.row(25).find("too big"), std::string::npos);
}

TEST_F(MapFiles, AMapThatCannotBeDrawnSaysWhyOnRow25) {
    struct Case {
        const char* name;
        // A std::string and not a const char*, because the binary case contains zero bytes, which
        // would end a C string; its length is given for the same reason.
        std::string contents;  // "" with `missing`: no file at all
        bool missing;
        const char* said;
    } cases[] = {
        {"empty", "", false, "Map BIG is empty: nothing of it is drawn."},
        {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\n\x03\x00\x3e\n", 16) + "40\n",
         false, "Map BIG is not a map file (binary bytes): nothing of it is drawn."},
        {"no lines", "40\n78\n100\n0\n0\n0\n0\nskipped\n", false,
         "Map BIG holds no lines and no names."},
        {"missing", "", true, "Map BIG cannot be read (no such file in MAPS)"},
    };
    for (const Case& c : cases) {
        // A new harness for each case, so that neither a message on row 25 nor a filled slot is
        // carried over from the case before.
        Harness fresh;
        Program& q = fresh.program();
        if (!c.missing) fresh.fs().put("MAPS\\BIG", c.contents);
        // The folder exists even when the file does not, so the last case meets a missing file and
        // not a missing folder.
        fresh.fs().make_folder("MAPS");
        fresh.fs().put("MAPLIST.tko", "39\n77\n64\n0\n* BEGIN *\nBIG, 39, 77, 600\n");
        read_map_list(q);
        draw_map_for_view(q);
        EXPECT_NE(fresh.row(25).find(c.said), std::string::npos) << c.name << ": " << fresh.row(25);
        EXPECT_EQ(q.map.Slots[0].PointCount, 0) << c.name;
    }
}

// The files are, in order: empty, no number at all, zero units per degree, cut off inside the
// first point, numbers far out of range, and labels without their fields. Each must load and then
// go through the drawing steps.
TEST_F(MapFiles, GarbledMapFilesLoadWithoutHarm) {
    const char* files[] = {"",
                           "x\n",
                           "1\n2\n0\n",
                           "40\n78\n100\n0\n0\n0\n0\n\n0",
                           "40\n78\n100\n0\n0\n0\n0\n\n99999 -99999\n1e30 abc\n0 0\n",
                           "40\n78\n100\n0\n0\n0\n0\n\n0 -1\n,,,\nNAME\n"};
    for (const char* f : files) {
        h.fs().put("MAPS\\BAD", f);
        ASSERT_TRUE(load_map_file(p, 3, "BAD")) << f;
        const MapSlot& s = p.map.Slots[3];
        EXPECT_LE(s.PointCount, kMaxMapPoints) << f;
        // Holds even for the third file, which gives 0 on its units line.
        EXPECT_GT(s.UnitsPerDegree, 0) << f;
        // load_map_file fills the slot without making it current, so that is done by hand. The
        // offsets are computed next, ahead of the lines and names drawn from the slot.
        p.map.View.CurrentSlot = 3;
        compute_map_offsets(p);
        draw_map_vectors(p);
        print_map_labels(p);
    }
}

TEST_F(MapFiles, AFileWithoutALeadingPenRecordStartsHidden) {
    // A diagonal without a pen record, then a pen record and a line in colour 15.
    h.fs().put("MAPS\\NOPEN", "39\n77\n100\n0\n0\n0\n0\n\n10 10\n90 90\n0 0 15\n10 35\n90 35\n");
    h.fs().put("MAPLIST.tko", "38.7\n76.7\n8\n0\n* BEGIN *\nNOPEN, 38.7, 76.7, 600\n");
    read_map_list(p);
    draw_map_for_view(p);
    // R = 8 gives 1250 pixels per degree: the pen line, 0.05 degrees south of
    // the centre, is on pixel row 237.5; the diagonal would cross the centre.
    EXPECT_EQ(h.display.point(320, 238), 15);
    // The diagonal passes through the point 30 30, which is 39 - 0.3 = 38.7 and 77 - 0.3 = 76.7,
    // the centre of the screen. A pixel lit here would mean that it was drawn before any pen
    // record.
    EXPECT_EQ(h.display.point(320, 175), 0);
    EXPECT_EQ(h.display.point(330, 165), 0);
}

TEST_F(MapFiles, NamesWithADriveOrFolderAreUsedAsGiven) {
    h.fs().put("OTHER\\ROOT", fixture("MAPS/CITY"));
    EXPECT_TRUE(load_map_file(p, 1, "\\OTHER\\ROOT"));
    // The name is kept with its path and without padding.
    EXPECT_EQ(p.map.Slots[1].Name, "\\OTHER\\ROOT");
    EXPECT_FALSE(load_map_file(p, 1, "ROOT"));  // not in MAPS
}

}  // namespace

namespace {

TEST(MapStartUp, StartUpDrawsTheMapOfTheConfiguredView) {
    Harness h;
    h.fs().put("MAPLIST.tko", fixture("MAPLIST.tko"));
    for (const char* m : {"REGION", "STATE", "CITY"})
        h.fs().put(std::string("MAPS\\") + m, fixture(std::string("MAPS/") + m));
    // The settings have to be in place before start_up, which picks the first map from them.
    h.settings().MyCall = "N0CALL";
    h.settings().MapCenterLat = 39.3f;
    h.settings().MapCenterLon = 76.6f;
    h.settings().MapRange = 4;
    h.start_up();
    Program& p = h.program();
    EXPECT_EQ(p.core.ScreenName, "MAP");
    EXPECT_EQ(text::rtrim(p.map.MapList[static_cast<std::size_t>(p.map.View.CurrentMap)].Name),
              "CITY");
    EXPECT_EQ(p.map.Slots[0].Name, "CITY        ");
    EXPECT_FLOAT_EQ(p.map.View.ListRange, 100);
    // The list's default range is noted in ListRange, but the configured view wins: the program
    // starts at 4 miles and not at the list's 64.
    EXPECT_FLOAT_EQ(p.map.View.StartRange, 4);
    EXPECT_EQ(h.row(1).substr(0, 16), " Rng   4 Miles  ");
}

}  // namespace
