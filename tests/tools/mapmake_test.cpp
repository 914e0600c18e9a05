// The map maker: geometry, labels, the map file it writes, its command line,
// and the map set bundled with the station.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "check.h"
#include "geometry.h"
#include "labels.h"
#include "mapfile.h"
#include "mapread.h"
#include "recipe.h"
#include "run.h"

namespace mapmake {
namespace {

const std::string kSource = TEKO_SOURCE_DIR;

TEST(MapmakeGeometry, ClipCutsSegmentsAtTheBoxEdges) {
    Box box{0, 10, 0, 10};
    // In, out through the east edge, back in through the north edge.
    Polyline l{{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 8}};
    // The first segment leaves at (10, 5), the next two run wholly outside, and the last enters at
    // (5, 10), which gives two parts of two points rather than one line with a false link along
    // the edge.
    std::vector<Polyline> parts = clip_to_box(l, box);
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_EQ(parts[0].size(), 2u);
    EXPECT_DOUBLE_EQ(parts[0][1].lon, 10);
    EXPECT_DOUBLE_EQ(parts[0][1].lat, 5);
    ASSERT_EQ(parts[1].size(), 2u);
    EXPECT_DOUBLE_EQ(parts[1][0].lat, 10);
    EXPECT_DOUBLE_EQ(parts[1][1].lat, 8);
    // A segment with both ends outside that crosses a corner still shows.
    parts = clip_to_box({{-5, 5}, {5, -5}}, Box{-1, 1, -1, 1});
    // The segment lies on lat = -lon, so inside the box it runs from (-1, 1) to (1, -1). The
    // tolerance allows for rounding in the computed crossings.
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_NEAR(parts[0][0].lon, -1, 1e-12);
    EXPECT_NEAR(parts[0][1].lat, -1, 1e-12);
    EXPECT_TRUE(clip_to_box({{20, 20}, {30, 30}}, box).empty());
}

TEST(MapmakeGeometry, LongitudesShiftToTheCentreAndCutAtTheFarMeridian) {
    Polyline across{{179, -17}, {-179, -17}};
    // Near the 180th meridian the line stays whole and runs east.
    std::vector<Polyline> near = shift_to_centre(across, 179);
    // With the centre at 179 the longitudes may run from -1 to 359, so -179 becomes 181 and the
    // step is 2 degrees east, not 358 west.
    ASSERT_EQ(near.size(), 1u);
    EXPECT_DOUBLE_EQ(near[0][1].lon, 181);
    // Seen from Greenwich it is cut in two at +-180, each end on the seam.
    std::vector<Polyline> far = shift_to_centre(across, 0);
    // The line spans 2 degrees with 180 in its middle: one part runs from 179 to 180, the other
    // from -180 to -179. Without the cut it would be drawn right across the map.
    ASSERT_EQ(far.size(), 2u);
    EXPECT_DOUBLE_EQ(far[0].back().lon, 180);
    EXPECT_DOUBLE_EQ(far[1].front().lon, -180);
    EXPECT_DOUBLE_EQ(far[1].back().lon, -179);
}

TEST(MapmakeGeometry, MergeJoinsPiecesButNotAtJunctions) {
    // A coast cut into three pieces (one of them reversed), plus a border that
    // meets it at a junction where three ends meet.
    std::vector<Polyline> pieces{
        {{0, 0}, {1, 0}}, {{2, 0}, {1, 0}}, {{2, 0}, {3, 0}}, {{3, 0}, {4, 0}}, {{3, 0}, {3, 1}}};
    // The first three pieces join into 0, 1, 2, 3, with the second turned round. At (3, 0) three
    // ends meet, so no pair is the natural continuation and the last two pieces stay separate.
    std::vector<Polyline> merged = merge_lines(pieces);
    ASSERT_EQ(merged.size(), 3u);
    ASSERT_EQ(merged[0].size(), 4u);
    EXPECT_DOUBLE_EQ(merged[0].front().lon, 0);
    EXPECT_DOUBLE_EQ(merged[0].back().lon, 3);
    EXPECT_EQ(merged[1].size(), 2u);
    EXPECT_EQ(merged[2].size(), 2u);
    // A ring in two halves closes on itself.
    merged = merge_lines({{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {0, 1}, {1, 1}}});
    ASSERT_EQ(merged.size(), 1u);
    // Two halves of three points share both ends. One shared point is dropped at the join and the
    // start is repeated at the end to close the ring: 3 + 3 - 1 = 5.
    EXPECT_EQ(merged[0].size(), 5u);
}

TEST(MapmakeGeometry, SimplifyKeepsCornersAndDropsNoise) {
    Polyline l;
    // The zigzag is 0.0001 high, a tenth of the tolerance passed to simplify, so its 101 points
    // must shrink to their two ends. The point added after the loop makes a true corner at (1, 0).
    for (int i = 0; i <= 100; ++i) l.push_back({i * 0.01, (i % 2) * 0.0001});
    l.push_back({1, 1});
    Polyline s = simplify(l, 0.001, 1.0);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_DOUBLE_EQ(s[1].lon, 1);
    EXPECT_DOUBLE_EQ(s[2].lat, 1);
}

TEST(MapmakeLabels, TextIsShortPlainAscii) {
    // Some names are split into two literals because a hex escape in C++ takes in every hex digit
    // that follows: \xB8 directly before "benhavn" would swallow the b and the e. The d of Lodz is
    // written \x64 for the same reason.
    struct Case {
        const char* name;
        bool upper;
        const char* want;
    } cases[] = {
        {"S\xC3\xA3o Paulo", false, "Sao Paulo"},
        {"K\xC3\xB8"
         "benhavn",
         false, "Kobenhavn"},
        {"H\xC3\xA0 N\xE1\xBB\x99i", false, "Ha Noi"},
        {"\xC5\x81\xC3\xB3\x64\xC5\xBA", false, "Lodz"},
        {"Stra\xC3\x9F"
         "burg",
         false, "Strassburg"},
        {"United States of America", true, "USA"},
        {"Massachusetts", true, "MASSACHUSETT"},
        {"New York City", false, "New York"},
        {"Saint-Jean, Port", false, "Saint-Jean P"},
        {"North Saint Paul", false, "N. St Paul"},
        {"Halle (Saale)", false, "Halle"},
        {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", false, ""},  // no plain spelling
        {"Bad\xC3", false, ""},                                           // a broken sequence
    };
    // The longest results have 12 characters, where MASSACHUSETTS loses its last letter. Commas
    // must go because they separate the fields of a label line in the map file. A name with no
    // ASCII spelling, or with a UTF-8 sequence cut short, gives an empty text instead of a partial
    // one.
    for (const Case& c : cases) EXPECT_EQ(label_text(c.name, c.upper), c.want) << c.name;
}

TEST(MapmakeLabels, LargerPlacesComeFirstAndSmallerOnesGiveWay) {
    EXPECT_LT(label_range_for_population(20e3), label_range_for_population(2e6));
    Box box{-10, 10, -10, 10};
    // The candidates are deliberately out of order, with Big behind its smaller neighbours, so the
    // expected result can't come from keeping the input order.
    std::vector<LabelCandidate> c;
    c.push_back({"Near", {0.02, 0}, 128, 5e4});     // 1.2 nm east of Big
    // At 0.6 nm from Big this is too close, although its weight of 6e4 exceeds the 5e4 of Near,
    // which survives at 1.2 nm.
    c.push_back({"TooNear", {0.01, 0}, 128, 6e4});  // inside the map's spacing
    c.push_back({"Big", {0, 0}, 4096, 5e6});
    c.push_back({"South", {0, -0.5}, 128, 5e4});  // 30 nm below: clear at 128
    c.push_back({"Outside", {50, 5}, 64, 1e7});
    // These fillers run from -9.9 to about 9.83 degrees, inside the box, and are there to push the
    // count to kMaxLabels. Their weight of 1000 is the lowest, so the cap should cost fillers and
    // not the named places.
    for (int i = 0; i < 300; ++i)
        c.push_back({"T" + std::to_string(i), {-9.9 + i * 0.066, -9}, 8, 1000});
    std::vector<MapLabel> got = select_labels(c, box, 20, 1.0);
    EXPECT_EQ(got.size(), kMaxLabels);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0].text, "Big");
    std::map<std::string, float> range;
    for (const MapLabel& l : got) range[l.text] = l.max_range;
    // Absence is tested with count(), since looking a name up with [] would insert it with range
    // 0.
    EXPECT_EQ(range.count("TooNear"), 0u);
    EXPECT_EQ(range.count("Outside"), 0u);
    EXPECT_EQ(range["South"], 128);
    // Near's text would overprint Big's until the screen spreads them apart.
    EXPECT_EQ(range["Near"], 4);
}

// A layer of many long wiggly lines, far more than one map may hold.
Layer busy_layer() {
    Layer l{"busy", kCoastColour, {}};
    // This makes 40 lines of 401 points, 16040 in total. The sine swings 0.02 degrees, or 1.2 nm,
    // either way with about nine points to a wave, so simplifying can't reduce a line to a few
    // points without losing its shape. The phase k makes neighbouring lines differ.
    for (int k = 0; k < 40; ++k) {
        Polyline p;
        for (int i = 0; i <= 400; ++i)
            p.push_back({-78 + i * 0.01, 38 + k * 0.05 + 0.02 * std::sin(i * 0.7 + k)});
        l.data.lines.push_back(p);
    }
    return l;
}

TEST(MapmakeMapFile, FitsTheBudgetAndStaysInsideItsCoverage) {
    Layer layer = busy_layer();
    // The request holds a pointer to the layer, so the layer must outlive each build made from it.
    MapRequest req{"test.map", 39, -76.5, 60, {&layer}, {}};
    BuiltMap m = build_map(req);
    EXPECT_EQ(m.req.file, "TEST.MAP");
    EXPECT_LE(320.0 / m.units, 1.0) << "a small map must draw at a range of 1";
    ReadMap back;
    std::string error;
    ASSERT_TRUE(read_map_text(map_file_text(m, "credit"), back, error)) << error;
    EXPECT_GT(back.records.size(), 1000u) << "the budget should be used, not wasted";
    // The entry takes the longitude west-positive, hence 76.5 for the -76.5 of the request. With
    // the sign kept, the check would look at the other side of the world.
    ListEntry entry{"TEST.MAP", 39, 76.5, 60};
    EXPECT_EQ(check_map(entry, back), std::vector<std::string>{});
    // The same input gives the same text.
    EXPECT_EQ(map_file_text(build_map(req), "credit"), map_file_text(m, "credit"));
}

// Inner borders simplified more coarsely leave the coasts more of the budget.
TEST(MapmakeMapFile, CoarseLayersLeaveTheBudgetToTheOthers) {
    // A record with x 0 sets the pen colour, and the records after it are points in that colour
    // until the next such record. Counting therefore has to walk the records in order.
    auto points_of = [](const BuiltMap& m, int colour) {
        int n = 0, current = 0;
        for (const Record& r : m.records) {
            if (r.x == 0)
                current = r.colour;
            else if (current == colour)
                ++n;
        }
        return n;
    };
    Layer coast = busy_layer();
    Layer inner = busy_layer();
    inner.colour = kBorderColour;
    // Moving the borders 0.013 degrees north keeps them from lying exactly on the coasts, which
    // busy_layer would otherwise make identical.
    for (Polyline& l : inner.data.lines)
        for (GeoPoint& p : l) p.lat += 0.013;
    MapRequest req{"TEST.MAP", 39, -76.5, 60, {&coast, &inner}, {}};
    // This build must come before inner.coarse changes: the request points at the layer itself, so
    // the second build sees the new value without a new request.
    const BuiltMap even = build_map(req);
    inner.coarse = 4;
    const BuiltMap coarse = build_map(req);
    // The coasts must gain more than a quarter. The factor is applied as 5 / 4 after the
    // multiplication, because integer division first would give 1.
    EXPECT_GT(points_of(coarse, kCoastColour), points_of(even, kCoastColour) * 5 / 4);
    EXPECT_LT(points_of(coarse, kBorderColour), points_of(coarse, kCoastColour));
    // The extra one leaves room for the 0,-1 record that stands before the labels in the file.
    EXPECT_LE(coarse.records.size() + 1, kMaxRecords);

    // The test creates no x.json, so parsing a recipe must not depend on opening the files it
    // names. A coarse value of 0.5 is refused here, while parsing, not when a map is built.
    const Recipe r = parse_recipe("layer inner border x.json coarse=3\n", "");
    ASSERT_EQ(r.layers.size(), 1u);
    EXPECT_EQ(r.layers[0].coarse, 3);
    EXPECT_THROW(parse_recipe("layer inner border x.json coarse=0.5\n", ""), std::runtime_error);
}

TEST(MapmakeMapFile, MapAcrossTheDateLineComesOutWhole) {
    Layer layer{"fiji", kCoastColour, {}};
    layer.data.lines.push_back({{177, -17}, {179.9, -17.5}, {-179.8, -17.2}, {-178, -16.5}});
    MapRequest req{"FIJI.MAP", -17.5, 179, 300, {&layer}, {}};
    BuiltMap m = build_map(req);
    ASSERT_EQ(m.records.size(), 5u);  // one pen record and the four points
    // Record 0 is the pen and record 1 the first point, so the first pair to compare is 1 and 2.
    // If -179.8 were not taken as 180.2, x would fall at the third point.
    for (size_t i = 2; i < m.records.size(); ++i)
        EXPECT_GT(m.records[i].x, m.records[i - 1].x) << "points run east across 180";
    // 179 east is written as -179, because the list counts west as positive. By the same rule a
    // place further west has the larger number: 174 east is -174, which is why the origin must be
    // greater than -179.
    EXPECT_EQ(map_list_line(m), "FIJI.MAP, -17.5, -179, 300");
    EXPECT_GT(m.origin_lon_west, -179) << "the origin lies west of the centre";
}

// Countries such as Russia and Fiji have rings that cross the 180th
// meridian; their names belong on the land, not half a world away.
TEST(MapmakeLabels, AreaNamesSitOnRingsThatCrossTheDateLine) {
    // Averaging raw longitudes fails on these rings: 170 and -170 would give 0 instead of 180. In
    // the second case a small ring comes first, so taking the first ring instead of the largest
    // would also be caught.
    struct Case {
        const char* name;
        std::vector<Polyline> rings;
        double lon, lat;  // the centre expected
    } cases[] = {
        {"square across 180 from the west",
         {{{170, 60}, {-170, 60}, {-170, 70}, {170, 70}, {170, 60}}},
         180,
         65},
        {"mostly east of 180, the largest ring wins",
         {{{20, 50}, {21, 50}, {21, 51}, {20, 50}},
          {{150, 50}, {-170, 50}, {-170, 70}, {150, 70}, {150, 50}}},
         170,
         60},
        {"small islands on both sides",
         {{{177, -18}, {-179, -18}, {-179, -16}, {177, -16}, {177, -18}}},
         179,
         -17},
        {"a ring that does not cross stays as it was",
         {{{-80, 38}, {-76, 38}, {-76, 40}, {-80, 40}, {-80, 38}}},
         -78,
         39},
    };
    for (const Case& c : cases) {
        GeoPoint at;
        double area = 0;
        place_of_rings(c.rings, at, area);
        // The remainder treats 180 and -180 as the same meridian, which the first case needs. It
        // would accept 540 as well, so the bounds on at.lon are checked separately.
        const double dlon = std::remainder(at.lon - c.lon, 360.0);
        EXPECT_NEAR(dlon, 0, 1e-6) << c.name << ": longitude " << at.lon;
        EXPECT_NEAR(at.lat, c.lat, 1e-6) << c.name;
        EXPECT_GE(at.lon, -180) << c.name;
        EXPECT_LE(at.lon, 180) << c.name;
        EXPECT_GT(area, 0) << c.name;
    }
    // The area is that of the ring, not of a band round the world.
    GeoPoint at;
    double area = 0;
    place_of_rings({{{170, 60}, {-170, 60}, {-170, 70}, {170, 70}, {170, 60}}}, at, area);
    // The ring is 20 by 10 degrees, 200 square degrees of 3600 square nautical miles, narrowed by
    // the cosine of its middle latitude: about 304,000. Measured the wrong way round the world it
    // would be 340 degrees wide and 17 times as large.
    EXPECT_NEAR(area, 200 * 3600 * std::cos(65 * M_PI / 180), 1);
}

// The world map is the one chosen at the station's widest range, so its
// largest names must reach that range; smaller maps keep their ladder.
TEST(MapmakeMapFile, LargestNamesReachTheWidestViewOfTheMap) {
    // Places carry a population and then an area: cities fill in the first, countries the second.
    // Country names come out in capitals, so they are looked up below as BIGLAND and FARLAND.
    PlaceSet set{"cities", false, 0, {}};
    set.places.push_back({"Bigcity", {10, 10}, 6e6, 0});
    set.places.push_back({"Midcity", {-60, -20}, 1.5e6, 0});
    set.places.push_back({"Town", {100, 40}, 20e3, 0});
    PlaceSet countries{"countries", true, 0, {}};
    countries.places.push_back({"Bigland", {-100, 50}, 0, 3e6});
    countries.places.push_back({"Farland", {90, -40}, 0, 3e6});
    set.places.push_back({"Megacity", {-100.5, 50}, 2e7, 0});  // on Bigland's name
    // The cities are listed before the countries, so the precedence of Bigland over Megacity can't
    // come from the order of the sets.
    MapRequest world{"WORLD.MAP", 0, 0, 16200, {}, {&set, &countries}};
    std::map<std::string, float> range;
    // The loop may run over a member of the temporary map because binding to a data member keeps
    // the whole object alive. An accessor returning a reference would not give that guarantee in
    // older C++.
    for (const MapLabel& l : build_map(world).labels) range[l.text] = l.max_range;
    EXPECT_EQ(range["BIGLAND"], 8192);
    EXPECT_EQ(range["FARLAND"], 8192);
    EXPECT_EQ(range["Bigcity"], 8192);
    // A country's name goes before a city of the same range that it would
    // overprint, however many people live there.
    EXPECT_LT(range["Megacity"], 8192);
    EXPECT_EQ(range["Midcity"], label_range_for_population(1.5e6));
    EXPECT_EQ(range["Town"], label_range_for_population(20e3));

    // A map of 400 miles is chosen up to R = 256: a town of 20000 is named out
    // to 256 when it is the largest place on it, and only then.
    MapRequest small{"SMALL.MAP", 40, 100, 400, {}, {&set}};
    const std::vector<MapLabel> labels = build_map(small).labels;
    // Town lies at the centre of this map and the other cities far outside its 400 miles, so one
    // label remains.
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].max_range, 256);
}

TEST(MapmakeMapFile, ReaderFollowsTheStationsRules) {
    // The first eight lines are the header. After it, values may be spread over lines freely: 50,
    // a line end and ",60" form one point, with no empty field between. A pen record takes a third
    // value, the colour, and ignores the rest of its line. The record 0,-1 ends the drawing, and
    // label lines follow.
    const char* text =
        "40\n80 rest ignored\n100\n1\n2\n3\n4\nskipped line 8\n"
        "0,0,11\n10,20, 30,40\n50\n,60\n0,0,6 rest of the pen line\n7,8,9,10\n0,-1,0\n"
        "Town,39.5,79.5,64\n";
    ReadMap m;
    std::string error;
    ASSERT_TRUE(read_map_text(text, m, error)) << error;
    EXPECT_DOUBLE_EQ(m.origin_lon_west, 80);
    // The reader keeps the closing 0,-1 record: two pens, five points and that one make 8.
    ASSERT_EQ(m.records.size(), 8u);
    EXPECT_EQ(m.records[3].x, 50);
    EXPECT_EQ(m.records[3].y, 60);
    EXPECT_EQ(m.records[4].colour, 6);
    ASSERT_EQ(m.labels.size(), 1u);
    EXPECT_EQ(m.labels[0].text, "Town");
    EXPECT_DOUBLE_EQ(m.labels[0].max_range, 64);
    EXPECT_FALSE(read_map_text("1\n2\n", m, error));
}

TEST(MapmakeMapFile, NamesMustBeDosNames) {
    // Names are put in capitals, and a name without an extension is accepted as it is, with none
    // added.
    EXPECT_EQ(dos_map_name("home.map"), "HOME.MAP");
    EXPECT_EQ(dos_map_name("US-EAST"), "US-EAST");
    // The refused names break the 8.3 form by a long base, a long extension or a second dot, or
    // are empty, or contain an asterisk or a space.
    for (const char* bad : {"TOOLONGNAME.MAP", "A.LONG", "", "*SKIP.MAP", "A B.MAP", "X.Y.Z"})
        EXPECT_THROW(dos_map_name(bad), std::invalid_argument) << bad;
}

// Calls the program's entry point in this process and returns its standard output. The status and,
// if wanted, the error text are overwritten on each call, so callers can reuse their variables.
std::string run(const std::vector<std::string>& args, int& status, std::string* err = nullptr) {
    std::ostringstream out, errs;
    status = run_mapmake(args, out, errs);
    if (err) *err = errs.str();
    return out.str();
}

TEST(MapmakeCommandLine, ExampleGivesAMapFileAndAListLine) {
    std::filesystem::path dir = std::filesystem::path(TEKO_BINARY_DIR) / "mapmake_example";
    // Clearing the folder ensures that the map read below was written by this run and not left by
    // an earlier one.
    std::filesystem::remove_all(dir);
    std::string example = kSource + "/tools/mapmake/example/home.geojson";
    // The three layers read the same file and differ in their where filter, which picks features
    // by the kind property.
    std::vector<std::string> args = {"--out",    dir.string(),
                                     "--map",    "HOME.MAP,39,-76.7,30",
                                     "--layer",  "coast=" + example + ",where=kind:coast",
                                     "--layer",  "road=" + example + ",where=kind:road",
                                     "--layer",  "water=" + example + ",where=kind:lake",
                                     "--places", example + ",population=population"};
    int status = -1;
    std::string err;
    std::string out = run(args, status, &err);
    ASSERT_EQ(status, 0) << err;
    EXPECT_EQ(out, "HOME.MAP, 39, 76.7, 30\n");
    std::string first, second, error;
    ASSERT_TRUE(read_file((dir / "MAPS" / "HOME.MAP").string(), first));
    ReadMap m;
    ASSERT_TRUE(read_map_text(first, m, error)) << error;
    std::vector<long> colours;
    // Both pens and the closing record have x 0, and y -1 tells the closing one apart. The colours
    // must then appear in the order in which the layers were given.
    for (const ReadRecord& r : m.records)
        if (r.x == 0 && r.y != -1) colours.push_back(r.colour);
    EXPECT_EQ(colours, (std::vector<long>{kCoastColour, 4, kWaterColour}));
    ASSERT_FALSE(m.labels.empty());
    EXPECT_EQ(m.labels[0].text, "Harbourtown");
    EXPECT_EQ(check_map({"HOME.MAP", 39, 76.7, 30}, m), std::vector<std::string>{});
    // Byte for byte the same when made again.
    ASSERT_EQ(run(args, status), out);
    ASSERT_TRUE(read_file((dir / "MAPS" / "HOME.MAP").string(), second));
    EXPECT_EQ(first, second);
}

// Roads with a class field and towns with names, as an operator's own shapefiles.
void write_shapefiles(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    SHPHandle roads = SHPCreate((dir / "roads.shp").c_str(), SHPT_ARC);
    DBFHandle road_table = DBFCreate((dir / "roads.dbf").c_str());
    ASSERT_TRUE(roads && road_table);
    DBFAddField(road_table, "CLASS", FTString, 12, 0);
    const char* classes[] = {"primary", "track"};
    for (int i = 0; i < 2; ++i) {
        double x[] = {-76.9, -76.6, -76.5}, y[] = {39.0 + i * 0.1, 39.05 + i * 0.1, 39.2};
        SHPObject* o = SHPCreateSimpleObject(SHPT_ARC, 3, x, y, nullptr);
        // Index -1 appends the shape. Shapes and table rows are matched by number, so shape i
        // needs its class in row i.
        SHPWriteObject(roads, -1, o);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(road_table, i, 0, classes[i]);
    }
    // The files must be closed before the map maker reads them, since the library completes their
    // headers on closing.
    SHPClose(roads);
    DBFClose(road_table);
    SHPHandle towns = SHPCreate((dir / "towns.shp").c_str(), SHPT_POINT);
    DBFHandle town_table = DBFCreate((dir / "towns.dbf").c_str());
    ASSERT_TRUE(towns && town_table);
    DBFAddField(town_table, "NAME", FTString, 40, 0);
    DBFAddField(town_table, "POP", FTInteger, 10, 0);
    double x = -76.7, y = 39.1;
    SHPObject* o = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, nullptr);
    SHPWriteObject(towns, -1, o);
    SHPDestroyObject(o);
    DBFWriteStringAttribute(town_table, 0, 0, "Crossroads");
    DBFWriteIntegerAttribute(town_table, 0, 1, 2500);
    SHPClose(towns);
    DBFClose(town_table);
}

TEST(MapmakeCommandLine, ShapefileRoadsAndTownsOfOnesOwnArea) {
    std::filesystem::path dir = std::filesystem::path(TEKO_BINARY_DIR) / "mapmake_shp";
    std::filesystem::remove_all(dir);
    write_shapefiles(dir);
    std::vector<std::string> args = {
        "--out",    dir.string(),
        "--map",    "ROADS.MAP,39.1,-76.7,20",
        "--layer",  "road-major=" + (dir / "roads.shp").string() + ",where=CLASS:primary",
        "--places", (dir / "towns.shp").string() + ",name=NAME,population=POP"};
    int status = -1;
    std::string err, text, error;
    run(args, status, &err);
    ASSERT_EQ(status, 0) << err;
    ASSERT_TRUE(read_file((dir / "MAPS" / "ROADS.MAP").string(), text));
    ReadMap m;
    ASSERT_TRUE(read_map_text(text, m, error)) << error;
    // The track must be filtered out by its CLASS, as its points would raise the count.
    ASSERT_EQ(m.records.size(), 5u) << "one pen, the primary road's three points, the label record";
    EXPECT_EQ(m.records[0].colour, 12);
    ASSERT_EQ(m.labels.size(), 1u);
    EXPECT_EQ(m.labels[0].text, "Crossroads");
    EXPECT_DOUBLE_EQ(m.labels[0].lon_west, 76.7);
    // Data in a projected system would come out as nonsense degrees.
    std::ofstream(dir / "roads.prj") << "PROJCS[\"NAD83 / Maryland\",GEOGCS[\"NAD83\"]]";
    // The arguments are unchanged, so the .prj file beside the shapes is what turns success into
    // failure. Its temporary stream is closed at the end of its statement, before this run starts.
    run(args, status, &err);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("projected"), std::string::npos) << err;
}

TEST(MapmakeCommandLine, BadInputIsReportedNotMade) {
    std::filesystem::path dir = std::filesystem::path(TEKO_BINARY_DIR) / "mapmake_bad";
    std::filesystem::create_directories(dir);
    const std::string broken = (dir / "broken.json").string();
    const std::string bad_arc = (dir / "bad_arc.json").string();
    const std::string bad_point = (dir / "bad_point.json").string();
    std::ofstream(broken) << "{\"type\": \"FeatureCollection\", \"features\": [";
    std::ofstream(bad_arc) << R"({"type":"Topology","arcs":[[[0,0],[1,1]]],)"
                           << R"("objects":{"x":{"type":"LineString","arcs":[7]}}})";
    std::ofstream(bad_point) << R"({"type":"LineString","coordinates":[[0,0],["a",1]]})";
    // The other arguments are valid, so a failure comes from the layer file. The topology in
    // bad_arc has one arc but asks for number 7, and bad_point has a string where a longitude
    // belongs.
    auto with_layer = [](const std::string& file) {
        return std::vector<std::string>{"--out",        "/tmp",    "--map",
                                        "X.MAP,0,0,30", "--layer", "coast=" + file};
    };
    // The says text is a fragment to be found in the message, not the whole of it. The lava case
    // names a file the test does not create, so the unknown class must be reported ahead of the
    // unreadable file.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--out", "/tmp", "--map", "HOME.MAP,39,-76"}, "NAME,LAT,LON,RANGE"},
        {{"--out", "/tmp", "--map", "HOME.MAP,39,x,30"}, "not a number"},
        {{"--out", "/tmp", "--map", "HOME.MAP,39,1,30", "--layer", "coast=/nonexistent.json"},
         "/nonexistent.json: cannot open"},
        {{"--out", "/tmp", "--map", "HOME.MAP,39,1,30", "--layer", "lava=x.json"},
         "unknown feature class"},
        {{"--out", "/tmp", "--map", "MUCHTOOLONG.MAP,39,1,30"}, "not a DOS file name"},
        {{"--map", "HOME.MAP,39,1,30"}, "no --out"},
        {{"/nonexistent.recipe", "--out", "/tmp"}, "cannot read"},
        {with_layer(broken), "not valid JSON"},
        {with_layer(bad_arc), "arc index out of range"},
        {with_layer(bad_point), "bad_point.json"},
    };
    for (const Case& c : cases) {
        // Starting from 0 means that a status of 1 must have been set by this run.
        int status = 0;
        std::string err;
        run(c.args, status, &err);
        EXPECT_EQ(status, 1) << c.says;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace mapmake
