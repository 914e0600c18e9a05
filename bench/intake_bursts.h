#pragma once
// The burst loop of the intake benchmarks: each iteration puts as many of the
// lines on the TNC port as its 2048-byte buffer holds, in turn, and runs
// packet intake over them, as the polling loop would.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/time_stamps.h"
#include "packets/intake.h"
#include "support/harness.h"

// Runs the bursts for as long as the benchmark asks; reports items and lines
// per second and returns the number of lines heard. With `times` (the traffic
// time of each line, in seconds from the clock's start) the station's clock
// keeps up with the traffic as it would on the air: before each burst it is
// moved on to the time of the burst's first line, the lines repeating after
// the last one's time, and the time stamps are refreshed as the polling loop
// refreshes them on every pass.
inline std::int64_t run_intake_bursts(benchmark::State& state, Harness& h,
                                      const std::vector<std::string>& lines,
                                      const std::vector<double>* times = nullptr) {
    std::size_t next = 0;
    std::int64_t heard = 0;
    double elapsed = 0, cycles = 0;  // traffic time the clock has been moved through
    const double span = times && !times->empty() ? times->back() + 1.0 : 0;
    for (auto _ : state) {
        if (times) {
            const double due = cycles * span + (*times)[next];
            if (due > elapsed) {
                h.clock.advance(static_cast<float>(due - elapsed));
                elapsed = due;
            }
            refresh_time_stamps(h.program());
        }
        std::size_t bytes = 0;
        while (bytes + lines[next].size() + 2 < 2048) {
            h.hear(lines[next]);
            bytes += lines[next].size() + 2;
            next = (next + 1) % lines.size();
            if (next == 0) ++cycles;
            ++heard;
        }
        packet_intake(h.program());
        h.com1.take_written();
    }
    state.SetItemsProcessed(heard);
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(heard), benchmark::Counter::kIsRate);
    return heard;
}
