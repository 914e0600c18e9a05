// The maps that ship with the station in data/, read by the station's own map
// list and map file readers and chosen by its own map choice.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "base/text.h"
#include "map/map_files.h"
#include "map/map_list.h"
#include "map/map_test_support.h"
#include "support/harness.h"

namespace {

// A station whose files are the bundled map list and maps.
class BundledMaps : public ::testing::Test {
  protected:
    void SetUp() override {
        maptest::put_bundled_maps(h.fs());
        read_map_list(h.program());
        ASSERT_FALSE(h.program().map.MapListMissing);
    }
    MapState& map() { return h.program().map; }
    std::string name(int k) { return text::rtrim(map().MapList[static_cast<size_t>(k)].Name); }

    Harness h;
};

TEST_F(BundledMaps, EveryMapLoadsWithinTheSlotAndInsideItsCoverage) {
    ASSERT_GE(map().MapCount, 50);
    EXPECT_LT(map().MapCount, 118) << "the station would warn of too many maps";
    for (int k = 1; k <= map().MapCount; ++k) {
        const MapListEntry& e = map().MapList[static_cast<size_t>(k)];
        const std::string n = name(k);
        if (k > 1) {
            EXPECT_LE(e.Range, map().MapList[static_cast<size_t>(k - 1)].Range) << n;
        }
        EXPECT_LE(n.size(), 12u);
        map().LoadNotice.clear();
        ASSERT_TRUE(load_map_file(h.program(), 0, e.Name)) << n << " is missing";
        const MapSlot& s = map().Slots[0];
        EXPECT_TRUE(map().LoadNotice.empty()) << n << ": " << map().LoadNotice;
        // A state-sized map is the last one the station can choose when zooming
        // in, so its vectors must still be drawn at a range of 1 mile.
        if (e.Range <= 400) {
            EXPECT_LE(320 / s.UnitsPerDegree, 1) << n;
        }
        EXPECT_LE(s.PointCount, kMaxMapPoints) << n;
        EXPECT_LE(s.LabelCount, kMaxMapLabels) << n;
        ASSERT_GT(s.PointCount, 2) << n;
        EXPECT_EQ(s.X[1], 0) << n << " does not begin with a pen record";
        // The coverage box, on the same side of the 180th meridian as the centre.
        const double cos_lat = std::max(std::cos(e.Lat * M_PI / 180.0), 1e-9);
        const double half_lon = std::min(e.Range / (60.0 * cos_lat), 180.0);
        const double slack = 1.0 / s.UnitsPerDegree + 1e-4;
        int run = 0, outside = 0;
        for (int i = 1; i <= s.PointCount; ++i) {
            const size_t at = static_cast<size_t>(i);
            if (s.X[at] == 0) {
                EXPECT_TRUE(i == 1 || run >= 2) << n << ": a line of one point before " << i;
                run = 0;
                continue;
            }
            ++run;
            const double lon = s.OriginLon - s.X[at] / s.UnitsPerDegree;
            const double lat = s.OriginLat - s.Y[at] / s.UnitsPerDegree;
            if (std::fabs(lon - e.Lon) > half_lon + slack ||
                lat > std::min(e.Lat + e.Range / 60.0, 90.0) + slack ||
                lat < std::max(e.Lat - e.Range / 60.0, -90.0) - slack)
                ++outside;
        }
        EXPECT_GE(run, 2) << n << ": the last line has one point";
        EXPECT_EQ(outside, 0) << n << ": points outside the coverage";
        for (int i = 1; i <= s.LabelCount; ++i) {
            const MapLabel& l = s.Labels[static_cast<size_t>(i)];
            EXPECT_GT(l.MaxRange, 0) << n << ": " << l.Text;
            for (char c : l.Text) EXPECT_TRUE(c >= 32 && c < 127) << n << ": " << l.Text;
        }
    }
}

// Views around the world: the station must choose a map that covers the view
// and whose units are fine enough to be drawn at that range.
TEST_F(BundledMaps, ViewsAroundTheWorldGetAMapDrawnAtTheirRange) {
    struct View {
        float lat, lon, range;  // west positive, like the station
    } views[] = {{39, 76.5f, 8192},     {39, 76.5f, 2048},      {39, 76.5f, 512}, {39, 76.5f, 128},
                 {39, 76.5f, 32},       {39, 76.5f, 8},         {51, -10, 512},   {51, -10, 64},
                 {35.7f, -139.7f, 256}, {-33.9f, -151.2f, 128}, {64, 21, 64},     {61, 150, 256}};
    Program& p = h.program();
    for (const View& v : views) {
        std::ostringstream where;
        where << v.lat << " " << v.lon << " at R " << v.range;
        p.settings.MapCenterLat = v.lat;
        p.settings.MapCenterLon = v.lon;
        p.settings.MapRange = v.range;
        choose_map(p);
        const int k = p.map.View.CurrentMap;
        const MapListEntry& e = map().MapList[static_cast<size_t>(k)];
        const float cos_lat = std::cos(v.lat / 57.296f);
        EXPECT_TRUE(std::fabs(v.lon - e.Lon) * 60 * cos_lat + v.range < e.Range &&
                    std::fabs(v.lat - e.Lat) * 60 + v.range < e.Range)
            << where.str() << ": no map covers the view (" << name(k) << " by default)";
        ASSERT_TRUE(load_map_file(p, 0, e.Name)) << where.str();
        const MapSlot& s = map().Slots[0];
        EXPECT_LE(320 / s.UnitsPerDegree, v.range)
            << where.str() << ": " << name(k) << " not drawn";
        EXPECT_GT(s.PointCount, 100) << where.str() << ": " << name(k) << " is empty";
        // The detail suits the view: not a map far larger than needed.
        EXPECT_LT(e.Range, 24 * v.range + 400) << where.str() << ": " << name(k);
    }
}

}  // namespace
