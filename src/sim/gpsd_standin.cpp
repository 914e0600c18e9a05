/*
 * Plays the server side of gpsd on the local machine for one client at a time. Each pump call
 * takes in the client's bytes, cuts them into commands at line feeds, queues the answers and
 * writes out what the link accepts. NMEA lines join the same output queue, but only while the
 * client has a watch on, and leave with a later flush.
 */
#include "sim/gpsd_standin.h"

namespace {

constexpr std::string_view kVersion =
    "{\"class\":\"VERSION\",\"release\":\"3.22\",\"rev\":\"3.22\",\"proto_major\":3,"
    "\"proto_minor\":14}\r\n";
constexpr std::string_view kDevices =
    "{\"class\":\"DEVICES\",\"devices\":[{\"class\":\"DEVICE\",\"path\":\"/dev/ttyUSB0\","
    "\"driver\":\"NMEA0183\",\"activated\":\"2026-12-25T05:00:00.000Z\",\"native\":0,"
    "\"bps\":4800,\"parity\":\"N\",\"stopbits\":1,\"cycle\":1.00}]}\r\n";
constexpr std::string_view kWatching =
    "{\"class\":\"WATCH\",\"enable\":true,\"json\":false,\"nmea\":true,\"raw\":0,"
    "\"scaled\":false,\"timing\":false,\"split24\":false,\"pps\":false}\r\n";
// Tested before lines are added, so the queue can pass this size by one batch; above it new lines
// are dropped whole.
constexpr std::size_t kMostQueued = 65536;

}  // namespace

std::string GpsdStandIn::listen(int port) {
    const std::string failed = link_.open("127.0.0.1", port);
    listening_ = failed.empty();
    return failed;
}

// The next client must not inherit a watch, half a command or unsent output.
void GpsdStandIn::drop_client() {
    link_.drop_client();
    watching_ = false;
    in_.clear();
    out_.clear();
}

void GpsdStandIn::send_nmea(std::string_view lines) {
    if (!watching_ || out_.size() > kMostQueued) return;
    out_ += lines;
}

void GpsdStandIn::answer(std::string_view command) {
    if (command.rfind("?WATCH=", 0) == 0) {
        const bool enable = command.find("\"enable\":true") != std::string_view::npos;
        const bool nmea = command.find("\"nmea\":true") != std::string_view::npos;
        // One command must carry both settings; a watch without "nmea":true stops the lines.
        watching_ = enable && nmea;
        out_ += kDevices;
        out_ += kWatching;
    } else if (command.rfind("?VERSION", 0) == 0) {
        out_ += kVersion;
    } else if (!command.empty()) {
        out_ += "{\"class\":\"ERROR\",\"message\":\"Unrecognized request\"}\r\n";
    }
}

void GpsdStandIn::flush() {
    if (!link_.connected() || out_.empty()) return;
    // What the link did not take stays queued for the next pump.
    out_.erase(0, link_.write_some(out_));
}

void GpsdStandIn::pump(int wait_ms) {
    if (!listening_) return;
    if (wait_ms > 0) link_.wait(wait_ms, false);
    // Noted before the read, during which a new client can appear.
    const bool had_client = link_.connected();
    bool closed = false;
    const std::string got = link_.read_available(closed);
    // A client that came and went within one read counts as a connection too. The greeting
    // replaces the queue, so it is the first thing the client gets.
    if (!had_client && (closed || link_.connected())) {
        ++connections_;
        out_ = std::string(kVersion);
    }
    if (closed) {
        drop_client();
        return;
    }
    if (!link_.connected()) return;
    in_ += got;
    if (in_.size() > 4096) in_.clear();
    std::size_t nl;
    while ((nl = in_.find('\n')) != std::string::npos) {
        std::string command = in_.substr(0, nl);
        // Without its ";" a blank request is empty, and answer stays silent on it.
        if (!command.empty() && command.back() == ';') command.pop_back();
        in_.erase(0, nl + 1);
        answer(command);
    }
    flush();
}
