// Packet intake on generated channel traffic, the whole path of a line: the
// tables, the bundled map shown round the demonstration's centre and every
// screen update. Two mixes from the traffic generator with a fixed seed: the
// demonstration's 24 stations, and the same traffic with its source calls
// drawn from 5000 distinct calls, which keeps the tables full. Reports lines
// per second and nanoseconds per line.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "intake_bursts.h"
#include "map/map_list.h"
#include "map/map_screen.h"
#include "map/map_test_support.h"
#include "packets/intake.h"
#include "sim/capture.h"
#include "sim/sim_random.h"
#include "sim/traffic_generator.h"
#include "support/harness.h"

namespace {

constexpr int kLines = 20000;

sim::GeneratorOptions demo_traffic() {
    sim::GeneratorOptions o;  // as the demonstration's capture was made
    o.seed = 2026;
    o.stations = 24;
    o.rate = 8;
    o.center_lat = 39;
    o.center_lon = 76.5;
    o.operator_call = "N0CALL";
    return o;
}

struct Traffic {
    std::vector<std::string> lines;
    std::vector<double> times;  // when each line was heard, seconds of traffic time
};

Traffic generated_traffic() {
    sim::TrafficGenerator gen(demo_traffic());
    Traffic t;
    t.lines.reserve(kLines);
    t.times.reserve(kLines);
    while (static_cast<int>(t.lines.size()) < kLines) {
        sim::GeneratedPacket packet = gen.next_packet();
        t.lines.push_back(std::move(packet.line));
        t.times.push_back(packet.time);
    }
    return t;
}

// A call of its own for each of n numbers: W, a digit, three letters.
std::string distinct_call(std::uint64_t k) {
    std::string call = "W" + std::to_string(k % 10);
    k /= 10;
    for (int i = 0; i < 3; ++i, k /= 26) call += static_cast<char>('A' + k % 26);
    return call;
}

// The same lines with each source call replaced by one of `calls` calls.
std::vector<std::string> with_calls_from(std::vector<std::string> lines, int calls) {
    sim::SimRandom rng(7);
    for (std::string& line : lines) {
        const std::size_t gt = line.find('>');
        if (gt == std::string::npos || gt == 0 || gt > 9) continue;  // a malformed line stays
        const auto k = static_cast<std::uint64_t>(rng.below(calls));
        line.replace(0, gt, distinct_call(k));
    }
    return lines;
}

// The demonstration's traffic with every third line one of today's forms:
// the shipped capture of them, its calls numbered so that each is a station
// of its own for a while.
std::vector<std::string> with_todays_forms(std::vector<std::string> lines) {
    std::vector<sim::CaptureEntry> todays;
    std::string error;
    sim::load_capture_file(std::string(TEKO_SOURCE_DIR) + "/data/demo/todays.cap", todays, error);
    if (todays.empty()) return lines;
    for (std::size_t i = 0; i < lines.size(); i += 3) {
        std::string line = todays[(i / 3) % todays.size()].text;
        const std::size_t gt = line.find('>');
        if (gt != std::string::npos && gt <= 6) line.insert(gt, std::to_string((i / 3) % 97));
        lines[i] = line;
    }
    return lines;
}

// The station's clock follows the traffic's time (see run_intake_bursts), as
// on the air: reports are minutes old, not a day.
void run_traffic(benchmark::State& state, const Traffic& traffic, const char* label,
                 bool todays_forms = false) {
    Harness h;
    Program& p = h.program();
    p.packets.TranslateTodaysForms = todays_forms;
    maptest::put_bundled_maps(h.fs());
    read_map_list(p);
    h.settings().MapCenterLat = 39;  // the demonstration's view
    h.settings().MapCenterLon = 76.5f;
    h.settings().MapRange = 64;
    draw_map_for_view(p);
    if (p.core.ScreenName != "MAP") state.SkipWithError("the map was not drawn");
    h.station_on_com1("N0CALL", "3900.00N/07630.00W-");
    for (const char* folder : {"HSTS", "LOGS", "BAKS"}) h.fs().make_folder(folder);

    const std::int64_t heard = run_intake_bursts(state, h, traffic.lines, &traffic.times);
    // TEKO_BENCH_SCREENSHOT=PREFIX writes the screen the traffic left as
    // PREFIX<mix>.png and .txt, to compare two builds fed the same lines.
    if (const char* prefix = std::getenv("TEKO_BENCH_SCREENSHOT"))
        p.io.display.screenshot(std::string(prefix) + label + ".png");
    state.counters["lines"] = static_cast<double>(heard);
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(heard) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// TEKO_BENCH_ITERATIONS=N runs exactly N bursts, the same lines on every
// build (for counting instructions under callgrind).
void fixed_iterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("TEKO_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
}

void BM_TrafficOf24Stations(benchmark::State& state) {
    static const Traffic traffic = generated_traffic();
    run_traffic(state, traffic, "24-stations");
}
BENCHMARK(BM_TrafficOf24Stations)->Unit(benchmark::kMicrosecond)->Apply(fixed_iterations);

void BM_TrafficOf5000Calls(benchmark::State& state) {
    static const Traffic traffic = [] {
        Traffic t = generated_traffic();
        t.lines = with_calls_from(std::move(t.lines), 5000);
        return t;
    }();
    run_traffic(state, traffic, "5000-calls");
}
BENCHMARK(BM_TrafficOf5000Calls)->Unit(benchmark::kMicrosecond)->Apply(fixed_iterations);

void BM_TrafficWithTodaysForms(benchmark::State& state) {
    static const Traffic traffic = [] {
        Traffic t = generated_traffic();
        t.lines = with_todays_forms(std::move(t.lines));
        return t;
    }();
    run_traffic(state, traffic, "todays-forms", true);
}
BENCHMARK(BM_TrafficWithTodaysForms)->Unit(benchmark::kMicrosecond)->Apply(fixed_iterations);

}  // namespace
