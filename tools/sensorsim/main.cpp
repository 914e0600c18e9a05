// teko-sensor-sim: a simulated sensor device for the station's sensor port,
// on a pseudo-terminal (open the printed path: teko --com2 /dev/pts/N), or,
// for a GPS receiver, behind a gpsd stand-in (teko --com2 gpsd:localhost:PORT).

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "sim/gpsd_standin.h"
#include "platform/posix/pseudo_terminal.h"
#include "sim/sensors/paced_line.h"
#include "sim/sensors/sensor_devices.h"

namespace {

constexpr const char* kUsage =
    "usage: teko-sensor-sim DEVICE [options]\n"
    "A simulated sensor device on a pseudo-terminal; prints the terminal's path.\n"
    "\n"
    "DEVICE, as for teko --com2:\n"
    "  sim-gps:FILE                 an NMEA receiver replaying a log at its pace\n"
    "  sim-gps:route=FILE[,knots=N] an NMEA receiver driving the waypoints of FILE\n"
    "                               (\"LAT LON\" a line, degrees, north and east positive)\n"
    "  sim-wx[:seed=N]              a weather station\n"
    "  sim-df[:bearing=D]           a Doppler DF unit\n"
    "options:\n"
    "  --gpsd PORT      serve a GPS device as gpsd does on 127.0.0.1:PORT instead\n"
    "  --link PATH      also make PATH a symbolic link to the terminal\n"
    "  --speed BAUD     the receiver's line speed: its bytes come at this pace\n"
    "                   (default 4800; today's receivers of several satellite\n"
    "                   systems send 1-2 KB a second and need 38400)\n"
    "  --duration S     stop after S seconds (default: run until interrupted)\n";

volatile std::sig_atomic_t g_stop = 0;
// Setting a flag is about all a signal handler may do; the loops poll it, so a stop still passes
// through the code after them, such as the removal of the link.
void on_signal(int) { g_stop = 1; }

// UTC seconds, so that a simulated receiver tells the time of day.
double utc_now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int usage_error(const std::string& what) {
    std::fprintf(stderr, "teko-sensor-sim: %s\n%s", what.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string device_text, link;
    int gpsd_port = -1;
    double duration = 0;
    double speed = 4800;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // rfind at position 0 is a "starts with" test. Whatever lacks the two dashes is taken as
        // the device, and the last one given wins.
        if (arg.rfind("--", 0) != 0) {
            device_text = arg;
            continue;
        }
        if (i + 1 >= argc) return usage_error(arg + " needs a value");
        const std::string value = argv[++i];
        char* end = nullptr;
        const double x = std::strtod(value.c_str(), &end);
        // The whole text must be a number: "48x" stops at the x and an empty value consumes
        // nothing, so both fail. "nan" passes here but fails the range comparisons below.
        const bool number = end != value.c_str() && *end == '\0';
        if (arg == "--link") {
            link = value;
        } else if (arg == "--gpsd" && number && x >= 0 && x < 65536) {
            gpsd_port = static_cast<int>(x);
        } else if (arg == "--speed" && number && x >= 50 && x <= 4'000'000) {
            speed = x;
        } else if (arg == "--duration" && number && x > 0) {
            duration = x;
        } else {
            return usage_error(arg + " " + value + ": not accepted");
        }
    }
    if (device_text.empty()) return usage_error("give a DEVICE");
    std::string error;
    std::unique_ptr<sim::SensorDevice> device = sim::make_sensor_device(device_text, error);
    if (!device) {
        std::fprintf(stderr, "teko-sensor-sim: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGPIPE, SIG_IGN);
    const double start = utc_now();
    sim::PacedLine line(speed);
    line.reset(start);
    // A duration of 0 means no limit; --duration itself accepts nothing below or equal to 0.
    auto running = [&] { return !g_stop && (duration <= 0 || utc_now() - start < duration); };

    if (gpsd_port >= 0) {
        if (device_text.rfind("sim-gps", 0) != 0) return usage_error("--gpsd serves a GPS only");
        GpsdStandIn gpsd;
        if (const std::string e = gpsd.listen(gpsd_port); !e.empty()) {
            std::fprintf(stderr, "teko-sensor-sim: cannot listen: %s\n", e.c_str());
            return 1;
        }
        std::printf("gpsd:localhost:%d\n", gpsd.port());
        // Standard output to a pipe is block-buffered, so without the flush a script waiting for
        // the address would not see it while the loop runs.
        std::fflush(stdout);
        while (running()) {
            // While bytes are still on the line the wait is a tenth as long, which lets them
            // trickle out in small steps instead of bursts.
            gpsd.pump(line.on_line() > 0 ? 10 : 100);
            const double now = utc_now();
            gpsd.send_nmea(line.carry(device->output_until(now), now));
            gpsd.pump();
        }
        return 0;
    }

    PseudoTerminal pty;
    if (const std::string e = pty.open(); !e.empty()) {
        std::fprintf(stderr, "teko-sensor-sim: %s\n", e.c_str());
        return 1;
    }
    if (!link.empty()) {
        std::error_code ec;
        std::filesystem::remove(link, ec);
        std::filesystem::create_symlink(pty.slave_path(), link, ec);
        if (ec)
            std::fprintf(stderr, "teko-sensor-sim: %s: %s\n", link.c_str(), ec.message().c_str());
    }
    std::printf("%s\n", pty.slave_path().c_str());
    std::fflush(stdout);
    std::string unsent;
    while (running()) {
        // Readiness to write is asked for only with bytes pending; an idle terminal has room, and
        // asking then could end each wait at once.
        pty.wait(line.on_line() > 0 ? 10 : 100, !unsent.empty());
        pty.read_available();  // a receiver does not listen
        const double now = utc_now();
        unsent += line.carry(device->output_until(now), now);
        // If nobody reads, the oldest bytes go first: with 9000 waiting, 808 are erased and the
        // newest 8192 stay.
        if (unsent.size() > 8192) unsent.erase(0, unsent.size() - 8192);
        // write_some returns how many bytes were taken; the rest stay in front for the next round.
        unsent.erase(0, pty.write_some(unsent));
    }
    if (!link.empty()) {
        std::error_code ec;
        std::filesystem::remove(link, ec);
    }
    return 0;
}
