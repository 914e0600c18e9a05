// The map screen's two hot paths on the headless display: a full redraw of a
// full map slot (1500 points, 99 labels) with 80 labelled moving stations,
// and the replot of one station.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "base/text.h"
#include "map/map_list.h"
#include "map/map_screen.h"
#include "map/plotting.h"
#include "support/harness.h"

namespace {

std::string big_map() {
    // A spiral of short segments round the view centre, a pen record every 50 points.
    std::string m = "40\n78\n100\n0\n0\n0\n0\nbench map\n";
    int points = 0;
    for (int i = 0; points < 1500; ++i) {
        if (i % 50 == 0) {
            m += "0 0 " + std::to_string(i / 50 % 2 ? 12 : 11) + "\n";
            ++points;
            continue;
        }
        const double a = i * 0.05, r = 20 + i * 0.08;
        m += std::to_string(100 + static_cast<int>(r * std::cos(a))) + " " +
             std::to_string(100 + static_cast<int>(r * std::sin(a))) + "\n";
        ++points;
    }
    m += "0 -1\n";
    for (int k = 0; k < 99; ++k)
        m += "TOWN" + std::to_string(k) + ", " + std::to_string(38.3 + (k % 10) * 0.08) + ", " +
             std::to_string(76.5 + (k / 10) * 0.1) + ", 64\n";
    return m;
}

std::string station(int k) {
    std::string r = text::blanks(80);
    text::put(r, 1, text::pad("N" + std::to_string(k) + "CALL", 9));
    text::put(r, 11, "221200 @221150/");
    const int lat_min = 1 + (k * 7) % 58, lon_min = 1 + (k * 13) % 58;
    text::put(r, 26, "39" + text::zero_pad(lat_min, 2) + ".00N/");
    text::put(r, 35, "077" + text::zero_pad(lon_min, 2) + ".00W>");
    text::put(r, 45, text::three_digits(10 + k * 4) + "/" + text::three_digits(5 + k % 40));
    return r;
}

struct MapBench {
    Harness h;
    Program& p = h.program();
    MapBench() {
        h.fs().put("MAPLIST.tko", "39\n77\n64\n0\n* BEGIN *\nBENCH, 39, 77, 600\n");
        h.fs().put("MAPS\\BENCH", big_map());
        read_map_list(p);
        p.core.HeardTime = "221200";
        for (int k = 0; k <= 79; ++k) p.tables.PositList[static_cast<std::size_t>(k)] = station(k);
        p.tables.PositCount = 79;
        p.settings.MapCenterLat = 39;
        p.settings.MapCenterLon = 77;
        p.settings.MapRange = 64;
        draw_map_for_view(p);  // loads the map into its slot
    }
};

void BM_FullRedraw(benchmark::State& state) {
    MapBench b;
    for (auto _ : state) {
        draw_map_for_view(b.p);
        benchmark::DoNotOptimize(b.h.display.pixels().data());
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

void BM_ReplotOneStation(benchmark::State& state) {
    MapBench b;
    int k = 1;
    for (auto _ : state) {
        plot_station(b.p, k);
        k = k % 79 + 1;
        benchmark::DoNotOptimize(b.h.display.pixels().data());
    }
}
BENCHMARK(BM_ReplotOneStation)->Unit(benchmark::kMicrosecond);

}  // namespace
