// teko-traffic: writes generated channel traffic as a capture file that the
// simulated TNC replays (teko-tnc-sim --capture, or --com1 sim:FILE).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "sim/capture.h"
#include "sim/traffic_generator.h"

namespace {

// Turns the options into generator settings, then writes a header and one line per generated
// packet until the requested span of time is filled. Options are checked completely before the
// output file is opened, so a bad command line does not truncate an existing file. The generator
// has no end of its own here; the packet times decide when to stop. Status 2 means a bad command
// line, 1 an output that could not be opened or written.
constexpr const char* kUsage =
    "usage: teko-traffic [options]\n"
    "Writes plausible packet traffic as a capture file (one line per packet:\n"
    "SECONDS, a tab, the monitor line). The same seed gives the same traffic.\n"
    "\n"
    "  --seed N          random seed (default 1)\n"
    "  --stations N      stations heard on the channel (default 20)\n"
    "  --rate N          packets per minute on average (default 6)\n"
    "  --duration S      seconds of traffic (default 1800)\n"
    "  --lat D --lon D   centre, degrees north and degrees west (default 39 76.5)\n"
    "  --radius MILES    stations live within this distance (default 25)\n"
    "  --call CALL       the operator's call; some messages go to it (default N0CALL)\n"
    "  --day DD          day of the month in the time stamps (default 22)\n"
    "  --start HHMM      UTC time of the first second (default 1200)\n"
    "  -o FILE           write to FILE instead of the standard output\n";

// Accepts the text only if strtod used all of it and at least one character. out is set even on
// failure, to 0 for a text such as "abc".
bool number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    sim::GeneratorOptions o;
    double duration = 1800;
    std::string out_path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Apart from help every option takes a value, so one test serves them all; an unknown
        // option in last place ends here too.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "teko-traffic: %s needs a value\n%s", arg.c_str(), kUsage);
            return 2;
        }
        const char* value = argv[++i];
        double x = 0;
        if (arg == "-o") {
            out_path = value;
            continue;
        }
        // Handled before the number test, like -o, because their values are free text.
        if (arg == "--call") {
            o.operator_call = value;
            continue;
        }
        if (!number(value, x)) {
            std::fprintf(stderr, "teko-traffic: %s: not a number: %s\n", arg.c_str(), value);
            return 2;
        }
        // Up to 2 to the power 53 a double is exact for whole numbers, so different seeds cannot
        // fall together in the conversion; floor rejects fractions.
        if (arg == "--seed" && x >= 0 && x <= 9007199254740992.0 && x == std::floor(x)) {
            o.seed = static_cast<std::uint64_t>(x);
        } else if (arg == "--stations" && x >= 1 && x <= 1000 && x == std::floor(x)) {
            o.stations = static_cast<int>(x);
        } else if (arg == "--rate" && x > 0 && x <= 100000) {
            o.rate = x;
        } else if (arg == "--duration" && x > 0 && x <= 30 * 86400) {
            duration = x;
        } else if (arg == "--lat" && x >= -80 && x <= 80) {
            o.center_lat = x;
        } else if (arg == "--lon" && x >= -180 && x <= 180) {
            o.center_lon = x;
        } else if (arg == "--radius" && x > 0 && x <= 500) {
            o.radius_miles = x;
        } else if (arg == "--day" && x >= 1 && x <= 31) {
            o.day = static_cast<int>(x);
        } else if (arg == "--start" && x >= 0 && x < 2400) {
            const int hhmm = static_cast<int>(x);
            // The digits are hours and minutes, not a count: 1230 gives 12 * 3600 + 30 * 60 =
            // 45000 seconds after midnight.
            o.start_seconds = (hhmm / 100) * 3600.0 + (hhmm % 100) * 60.0;
        } else {
            std::fprintf(stderr, "teko-traffic: %s %s: not accepted\n%s", arg.c_str(), value,
                         kUsage);
            return 2;
        }
    }
    std::ofstream file;
    if (!out_path.empty()) {
        file.open(out_path, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "teko-traffic: %s: %s\n", out_path.c_str(), std::strerror(errno));
            return 1;
        }
    }
    // A reference to one of two streams, so the code below need not know which; file must stay in
    // scope as long as out is used.
    std::ostream& out = out_path.empty() ? std::cout : file;
    // Written from the same options that the generator receives next, and present even if no
    // packet falls within the duration.
    out << "# TEKO traffic capture: SECONDS<TAB>monitor line\n"
        << "# seed " << o.seed << ", " << o.stations << " stations, " << o.rate
        << " packets per minute, centre " << o.center_lat << "N " << o.center_lon
        << "W, messages to " << o.operator_call << "\n";
    sim::TrafficGenerator gen(o);
    for (;;) {
        const sim::GeneratedPacket p = gen.next_packet();
        // The first packet past the end is thrown away and ends the loop, while one exactly at the
        // duration is kept. This relies on packets coming in order of time.
        if (p.time > duration) break;
        out << sim::capture_line(p.time, p.line) << '\n';
    }
    // Buffered data may fail to reach the disk only now, so the flush must precede the check; an
    // error at the implicit close would go unnoticed.
    out.flush();
    if (!out) {
        std::fprintf(stderr, "teko-traffic: write failed\n");
        return 1;
    }
    return 0;
}
