// The station started on the maps that ship in data/ at views around the
// world: the map chosen covers the view, its lines are drawn and its place
// names are on the screen. docs/make-screenshots.sh shows the same views.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/text.h"
#include "map_test_support.h"
#include "support/harness.h"

namespace {

// The demonstration configuration with only the centre and range changed
// (lines 8, 9 and 10), numbers written as the station writes them.
std::string configuration_at(float lat, float lon, float range) {
    std::istringstream in(maptest::source_file("data/CFIG313.TKO"));
    std::string line, out;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (n == 8) line = text::print_number(lat);
        if (n == 9) line = text::print_number(lon);
        if (n == 10) line = text::print_number(range);
        out += line + "\r\n";
    }
    return out;
}

struct View {
    const char* name;       // as in docs/views
    float lat, lon, range;  // north and west positive
    // Gaps of the bundled map set, said in the test output: with a reason
    // here the view need not show a place name, or need show only a few
    // line pixels (but some: the map's units still draw at this range).
    const char* no_labels_because = nullptr;
    const char* few_lines_because = nullptr;
};

const View kViews[] = {
    {"39N076W-R8192", 39, 76.5f, 8192},    {"39N076W-R2048", 39, 76.5f, 2048},
    {"39N076W-R512", 39, 76.5f, 512},      {"39N076W-R128", 39, 76.5f, 128},
    {"39N076W-R32", 39, 76.5f, 32},        {"39N076W-R8", 39, 76.5f, 8},
    {"51N010E-R512", 51, -10, 512},        {"51N010E-R64", 51, -10, 64},
    {"35N139E-R256", 35.7f, -139.7f, 256}, {"33S151E-R128", -33.9f, -151.2f, 128},
    {"64N021W-R64", 64, 21, 64},           {"61N150W-R256", 61, 150, 256},
};

// Pixels of the colours of the map's pen records, on the map area
// (rows 4 to 22, below the status box and above the control panel), outside
// the text cells that hold a character.
int map_line_pixels(const Harness& h, const MapSlot& slot) {
    std::set<int> colours;
    for (int k = 1; k <= slot.PointCount; ++k) {
        const auto at = static_cast<std::size_t>(k);
        if (slot.X[at] == 0) colours.insert(slot.Y[at]);
    }
    int n = 0;
    for (int y = 3 * 14; y < 22 * 14; ++y) {
        for (int x = 0; x < 640; ++x) {
            const unsigned char c = h.display.text_cell(y / 14 + 1, x / 8 + 1);
            if (c != 0 && c != ' ') continue;
            if (colours.count(h.pixel(x, y))) ++n;
        }
    }
    return n;
}

// The map's place names that stand whole on rows 2 to 22.
std::vector<std::string> labels_on_screen(const Harness& h, const MapSlot& slot) {
    std::vector<std::string> found;
    for (int k = 1; k <= slot.LabelCount; ++k) {
        const std::string t = text::rtrim(slot.Labels[static_cast<std::size_t>(k)].Text);
        if (t.empty()) continue;
        for (int r = 2; r <= 22; ++r) {
            if (h.row(r).find(t) != std::string::npos) {
                found.push_back(t);
                break;
            }
        }
    }
    return found;
}

TEST(BundledViews, EachViewGetsACoveringMapWithLinesAndNames) {
    for (const View& v : kViews) {
        SCOPED_TRACE(v.name);
        Harness h;
        maptest::put_bundled_maps(h.fs());
        h.fs().put("\\CFIG313.TKO", configuration_at(v.lat, v.lon, v.range));
        h.start_up();
        h.run_for(2);

        Program& p = h.program();
        ASSERT_EQ(p.settings.MapRange, v.range) << "the configuration was not read";
        ASSERT_EQ(p.core.ScreenName, "MAP");
        const MapListEntry& e = p.map.MapList[static_cast<std::size_t>(p.map.View.CurrentMap)];
        const std::string map = text::rtrim(e.Name);
        const MapSlot& slot = p.map.Slots[static_cast<std::size_t>(p.map.View.CurrentSlot)];
        ASSERT_EQ(slot.Name, e.Name) << map << " was not loaded";

        const float cos_lat = std::cos(v.lat / 57.296f);
        EXPECT_LT(std::fabs(v.lon - e.Lon) * 60 * cos_lat, e.Range) << map << " misses the centre";
        EXPECT_LT(std::fabs(v.lat - e.Lat) * 60, e.Range) << map << " misses the centre";

        if (v.few_lines_because)
            std::cout << "[ NOTE     ] " << v.name << ": few lines: " << v.few_lines_because
                      << "\n";
        EXPECT_GT(map_line_pixels(h, slot), v.few_lines_because ? 0 : 300)
            << map << " (" << slot.UnitsPerDegree << " units per degree) drew too few lines";

        const std::vector<std::string> names = labels_on_screen(h, slot);
        if (v.no_labels_because) {
            std::cout << "[ NOTE     ] " << v.name
                      << ": label check left out: " << v.no_labels_because << "\n";
        } else {
            EXPECT_FALSE(names.empty())
                << map << " put none of its " << slot.LabelCount << " place names on the screen:\n"
                << h.screen();
        }
    }
}

}  // namespace
