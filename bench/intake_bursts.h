#pragma once
// The burst loop of the intake benchmarks: each iteration puts as many of the
// lines on the TNC port as its 2048-byte buffer holds, in turn, and runs
// packet intake over them, as the polling loop would.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "packets/intake.h"
#include "support/harness.h"

// Runs the bursts for as long as the benchmark asks; reports items and lines
// per second and returns the number of lines heard.
inline std::int64_t run_intake_bursts(benchmark::State& state, Harness& h,
                                      const std::vector<std::string>& lines) {
    std::size_t next = 0;
    std::int64_t heard = 0;
    for (auto _ : state) {
        std::size_t bytes = 0;
        while (bytes + lines[next].size() + 2 < 2048) {
            h.hear(lines[next]);
            bytes += lines[next].size() + 2;
            next = (next + 1) % lines.size();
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
