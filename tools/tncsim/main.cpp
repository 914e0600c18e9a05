// teko-tnc-sim: a simulated TNC on a pseudo-terminal. It prints the path of
// the terminal on the standard output; open that path as the TNC's serial
// port (teko --com1 /dev/pts/N). Traffic comes from a capture file or the
// traffic generator; what the station writes can be logged.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "links/tnc_interpreter.h"
#include "platform/posix/pseudo_terminal.h"
#include "platform/posix/real_clock.h"
#include "platform/posix/tcp_listener.h"
#include "sim/capture.h"
#include "sim/kiss_tnc.h"
#include "sim/sim_serial_port.h"
#include "sim/traffic_generator.h"

namespace {

// Plays recorded or generated packet traffic to a station through a simulated TNC, in text or KISS
// form, over a pseudo-terminal or a local TCP port. After setup a single loop does all the work:
// it sleeps until output is due or the station writes, feeds the station's bytes to the TNC,
// collects the TNC's output in one buffer and writes as much of it as the channel takes. That
// buffer is capped, and what is cut from it is counted for the report, which is printed from the
// loop on SIGUSR1 and once more at the end.
constexpr const char* kUsage =
    "usage: teko-tnc-sim (--capture FILE | --generator) [options]\n"
    "A simulated TNC on a pseudo-terminal (prints the terminal's path) or on a\n"
    "TCP port of this computer (prints HOST:PORT).\n"
    "\n"
    "  --capture FILE    replay a capture file (SECONDS<TAB>monitor line), repeating it\n"
    "  --once            play the capture only once\n"
    "  --generator       generated traffic; with --seed N --stations N --rate N\n"
    "                    --lat D --lon D (degrees north and west) --call CALL\n"
    "  --speed X         traffic runs X times faster than real time (default 1)\n"
    "  --log FILE        write everything the station sends to FILE\n"
    "  --frames FILE     write each frame the station sends to FILE as a monitor line\n"
    "  --link PATH       also make PATH a symbolic link to the terminal\n"
    "  --kiss            speak KISS (AX.25 frames) instead of the text commands\n"
    "  --tcp PORT        listen on 127.0.0.1:PORT (0: any free port) instead of a\n"
    "                    pseudo-terminal; one station at a time\n"
    "  --duration S      stop after S seconds (default: run until interrupted)\n"
    "\n"
    "When it stops, and on SIGUSR1, it prints how many monitored lines (with --kiss,\n"
    "frames) it sent, how many it dropped because the station did not read them in\n"
    "time, and how many bytes the station has left unread.\n";

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_account = 0;
void on_signal(int) { g_stop = 1; }
// Asks for a report by flag, because printf must not be called from a signal handler; the main
// loop prints it.
void on_account_signal(int) { g_account = 1; }

// True only if the whole text is a number; "12x" and "" fail. out is written in either case, so
// callers must look at the result first. "nan" and "inf" count as numbers here, and it is left to
// the range checks to judge them.
bool number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

int usage_error(const std::string& what) {
    std::fprintf(stderr, "teko-tnc-sim: %s\n%s", what.c_str(), kUsage);
    return 2;
}

// Bytes the terminal could not take yet are kept up to this much: some
// seconds of the fastest replay, so that a station busy for a moment (a
// beacon's exchange with the TNC) loses nothing. Beyond it the oldest whole
// lines are dropped and counted, as a TNC with a full buffer would drop them.
constexpr std::size_t kMaxUnsent = 8u << 20;
// Monitored lines held while the station has the TNC in command mode.
constexpr std::size_t kMaxHeld = 100000;

// The frames sent since the last call, one monitor line each.
void write_new_frames(const sim::TncSimulator& tnc, std::size_t& written, std::ofstream& out) {
    const auto& kept = tnc.sent_frames();
    const std::size_t total = tnc.frames_sent();
    const std::size_t first_kept = total - kept.size();
    for (std::size_t i = std::max(written, first_kept); i < total; ++i) {
        out << sim::monitor_line(kept[i - first_kept]) << '\n';
    }
    out.flush();
    written = total;
}

}  // namespace

int main(int argc, char** argv) {
    std::string capture, log_path, link, frames_path;
    bool generator = false, once = false, kiss_mode = false;
    int tcp_port = -1;
    double duration = 0;
    sim::TncOptions tnc_options;
    sim::GeneratorOptions gen;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--generator") {
            generator = true;
            continue;
        }
        if (arg == "--once") {
            once = true;
            continue;
        }
        if (arg == "--kiss") {
            kiss_mode = true;
            continue;
        }
        // The options that stand alone have been handled above, so from here on each argument
        // consumes the next one.
        if (i + 1 >= argc) return usage_error(arg + " needs a value");
        const char* value = argv[++i];
        double x = 0;
        if (arg == "--capture") {
            capture = value;
        } else if (arg == "--log") {
            log_path = value;
        } else if (arg == "--frames") {
            frames_path = value;
        } else if (arg == "--link") {
            link = value;
        } else if (arg == "--call") {
            gen.operator_call = value;
        } else if (!number(value, x)) {
            // Text options are matched before this test, so a log file may be named "12". Any
            // other option must have a number, and a known one out of range falls through to the
            // last branch.
            return usage_error(arg + ": not a number: " + value);
        } else if (arg == "--speed" && x > 0 && x <= 10000) {
            tnc_options.speed = x;
        } else if (arg == "--tcp" && x >= 0 && x <= 65535 && x == std::floor(x)) {
            tcp_port = static_cast<int>(x);
        } else if (arg == "--duration" && x > 0) {
            duration = x;
        } else if (arg == "--seed" && x >= 0 && x <= 9007199254740992.0 && x == std::floor(x)) {
            // The limit is 2 to the power 53, up to which a double holds every whole number
            // exactly, so the seed used is the seed typed.
            gen.seed = static_cast<std::uint64_t>(x);
        } else if (arg == "--stations" && x >= 1 && x <= 1000 && x == std::floor(x)) {
            gen.stations = static_cast<int>(x);
        } else if (arg == "--rate" && x > 0 && x <= 100000) {
            gen.rate = x;
        } else if (arg == "--lat" && x >= -80 && x <= 80) {
            gen.center_lat = x;
        } else if (arg == "--lon" && x >= -180 && x <= 180) {
            gen.center_lon = x;
        } else {
            return usage_error(arg + " " + value + ": not accepted");
        }
    }
    // The two sides are equal when both sources are given (true == true) or neither is (false ==
    // false); just one of them passes.
    if (generator == !capture.empty())
        return usage_error("give either --capture FILE or --generator");
    tnc_options.output_limit = kMaxUnsent;
    tnc_options.max_held = kMaxHeld;

    // Reports carry the time they are sent, by this computer's clock.
    auto now_ddhhmm = [clock = std::shared_ptr<Clock>(make_real_clock())] {
        // The shared pointer keeps the lambda copyable and the clock alive for as long as a copy
        // of it exists, whichever source holds it.
        return clock_ddhhmm(*clock);
    };
    std::unique_ptr<sim::TrafficSource> source;
    if (generator) {
        gen.now_ddhhmm = now_ddhhmm;
        source = std::make_unique<sim::TrafficGenerator>(gen);
    } else {
        std::vector<sim::CaptureEntry> entries;
        std::string error;
        if (!sim::load_capture_file(capture, entries, error)) {
            std::fprintf(stderr, "teko-tnc-sim: %s\n", error.c_str());
            return 1;
        }
        auto replay = std::make_unique<sim::CaptureSource>(std::move(entries), !once);
        // Reports carry the time of the replay, as in the station's own sim: backend.
        replay->set_restamp(now_ddhhmm);
        // set_restamp has to come before this move, which leaves replay null.
        source = std::move(replay);
    }
    std::ofstream log;
    if (!log_path.empty()) {
        log.open(log_path, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!log) {
            std::fprintf(stderr, "teko-tnc-sim: %s: cannot write\n", log_path.c_str());
            return 1;
        }
    }
    std::ofstream frames;
    if (!frames_path.empty()) {
        frames.open(frames_path, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!frames) {
            std::fprintf(stderr, "teko-tnc-sim: %s: cannot write\n", frames_path.c_str());
            return 1;
        }
    }
    // Where the station is: the pseudo-terminal, or the TCP port.
    PseudoTerminal pty;
    TcpListener tcp;
    std::string where;
    // From here on a tcp_port of 0 or more selects TCP, and -1 the pseudo-terminal. Port 0 is a
    // valid request, so the address shown is taken from the listener and not from the option.
    if (tcp_port >= 0) {
        if (const std::string error = tcp.open("127.0.0.1", tcp_port); !error.empty()) {
            std::fprintf(stderr, "teko-tnc-sim: %s\n", error.c_str());
            return 1;
        }
        where = "127.0.0.1:" + std::to_string(tcp.port());
    } else {
        if (const std::string error = pty.open(); !error.empty()) {
            std::fprintf(stderr, "teko-tnc-sim: %s\n", error.c_str());
            return 1;
        }
        where = pty.slave_path();
    }
    if (!link.empty() && tcp_port < 0) {
        std::error_code ec;
        // Only a symbolic link is replaced. An ordinary file at that path stays, create_symlink
        // then fails on it and the program ends with status 1. Each call sets ec anew, so the test
        // below reflects create_symlink alone.
        if (std::filesystem::is_symlink(link, ec)) std::filesystem::remove(link, ec);
        std::filesystem::create_symlink(pty.slave_path(), link, ec);
        if (ec) {
            std::fprintf(stderr, "teko-tnc-sim: %s: %s\n", link.c_str(), ec.message().c_str());
            return 1;
        }
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    // Installed before the path is printed: a script may send SIGUSR1 as soon as it reads the
    // path, and the default action would end the process.
    std::signal(SIGUSR1, on_account_signal);
    // Writing to a station that has closed its TCP connection then gives an error instead of
    // killing the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("%s\n", where.c_str());
    std::fflush(stdout);

    auto wait = [&](int timeout, bool want_write) {
        if (tcp_port >= 0)
            tcp.wait(timeout, want_write);
        else
            pty.wait(timeout, want_write);
    };
    auto read_available = [&] {
        // The flag is dropped on purpose of the loop's design: a station that hangs up does not
        // end the run.
        bool closed = false;
        return tcp_port >= 0 ? tcp.read_available(closed) : pty.read_available();
    };
    auto write_some = [&](std::string_view bytes) {
        // Reporting all bytes as taken when nobody is connected empties the buffer, so this
        // traffic does not pile up and is not counted as dropped.
        if (tcp_port < 0) return pty.write_some(bytes);
        // With no station connected, the channel goes on unheard.
        return tcp.connected() ? tcp.write_some(bytes) : bytes.size();
    };

    // Exactly one of the two is created, and later code tests kiss_tnc to tell the mode.
    std::unique_ptr<sim::TncSimulator> text_tnc;
    std::unique_ptr<sim::KissTncSimulator> kiss_tnc;
    if (kiss_mode)
        kiss_tnc = std::make_unique<sim::KissTncSimulator>(std::move(source), tnc_options.speed);
    else
        text_tnc = std::make_unique<sim::TncSimulator>(std::move(source), tnc_options);
    // The TNC gets seconds since this point from a steady clock, so setting the computer's time
    // neither stalls the traffic nor makes it jump.
    const auto start = std::chrono::steady_clock::now();
    auto now = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::string unsent;
    std::size_t unsent_dropped = 0;  // lines (frames in KISS) dropped from `unsent`
    std::size_t frames_written = 0;
    std::size_t kiss_frames = 0;  // KISS frames made for the station
    // What became of the monitored lines (KISS frames) so far.
    auto account = [&] {
        // Bytes still in our buffer count as unread along with those the terminal holds; for TCP,
        // just our buffer is counted.
        const std::size_t unread = unsent.size() + (tcp_port >= 0 ? 0 : pty.unread());
        if (kiss_tnc) {
            std::printf("teko-tnc-sim: %zu frames sent, %zu dropped, %zu bytes left unread\n",
                        kiss_frames - std::min(unsent_dropped, kiss_frames), unsent_dropped,
                        unread);
        } else {
            const std::size_t dropped = text_tnc->dropped_lines() + unsent_dropped;
            // Lines cut from the buffer had been counted as monitored, so they are taken off
            // again. With 500 monitored, 20 cut here and 3 dropped in the TNC it prints 480 sent
            // and 23 dropped. The min keeps the unsigned difference from wrapping below zero.
            std::printf(
                "teko-tnc-sim: %zu monitored lines sent, %zu dropped, %zu bytes left unread\n",
                text_tnc->monitored_lines() - std::min(unsent_dropped, text_tnc->monitored_lines()),
                dropped, unread);
        }
        std::fflush(stdout);
    };
    while (!g_stop && (duration <= 0 || now() < duration)) {
        if (g_account) {
            // Cleared before the report, so that a signal arriving during it leads to another one.
            g_account = 0;
            account();
        }
        const double until = kiss_tnc ? kiss_tnc->seconds_until_output(now())
                                      : text_tnc->seconds_until_output(now());
        // Capped at one second, so that a stop, a report request or the end of the duration is
        // noticed even on a quiet channel. Rounded up, since 0.0004 s would otherwise become 0 ms
        // and the loop would spin until the output is due.
        const int timeout = static_cast<int>(std::ceil(std::min(until, 1.0) * 1000));
        wait(timeout, !unsent.empty());
        // Input is handled before output is collected, so an answer the TNC has ready can leave in
        // the same round.
        if (const std::string in = read_available(); !in.empty()) {
            if (kiss_tnc) {
                kiss_tnc->from_station(in, now());
                // The log of a KISS TNC: each frame the station sent, as a monitor line.
                for (const std::string& line : kiss_tnc->take_sent())
                    if (log) log << sim::printable_bytes(line) << "\n" << std::flush;
            } else {
                text_tnc->from_station(in, now());
                // Flushed each time, so the log can be followed while the program runs. A stream
                // that was not opened still tests true at first; the first write fails, and from
                // then on the test is false.
                if (log) log << sim::printable_bytes(in) << std::flush;
                if (frames) write_new_frames(*text_tnc, frames_written, frames);
            }
        }
        if (kiss_tnc) {
            // Each frame is FEND, its escaped bytes, FEND.
            const std::string frames_out = kiss_tnc->to_station(now());
            // KISS escapes this byte inside a frame, so it occurs only as a delimiter: six of them
            // mean three frames. This needs to_station to return whole frames.
            kiss_frames += static_cast<std::size_t>(
                               std::count(frames_out.begin(), frames_out.end(), '\xC0')) /
                           2;
            unsent += frames_out;
        } else {
            unsent += text_tnc->to_station(now());
        }
        // Only whole lines (frames) are dropped when the station does not keep up.
        if (unsent.size() > kMaxUnsent) {
            const char end = kiss_tnc ? '\xC0' : '\n';
            // The search starts at the first position that brings the rest within the limit. With
            // 100 bytes too many and the next newline at 130, the cut is 131. In KISS mode the
            // delimiter itself is kept, so the rest begins with one. If none is found, everything
            // goes.
            auto cut = unsent.find(end, unsent.size() - kMaxUnsent);
            cut = cut == std::string::npos ? unsent.size() : cut + (kiss_tnc ? 0 : 1);
            const auto ends = static_cast<std::size_t>(
                std::count(unsent.begin(), unsent.begin() + static_cast<std::ptrdiff_t>(cut), end));
            unsent_dropped += kiss_tnc ? ends / 2 : ends;
            unsent.erase(0, cut);
        }
        // A partial write is normal: the untaken tail stays and makes the next wait ask for room
        // to write.
        unsent.erase(0, write_some(unsent));
    }
    if (!link.empty()) {
        std::error_code ec;
        if (std::filesystem::is_symlink(link, ec)) std::filesystem::remove(link, ec);
    }
    // Called while the terminal is still open, because the count of unread bytes asks it.
    account();
    return 0;
}
