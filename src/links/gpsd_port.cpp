/*
 * Keeps a TCP connection to gpsd alive and turns what it sends into a plain stream of NMEA
 * sentences. After open(), the state machine moves only when bytes_waiting() is called: each call
 * runs one step(), which starts a connect, checks on it or drains the socket. Received bytes
 * gather in partial_ until a line is whole, and sentences then wait in rx_ for read(), which never
 * touches the socket itself. Each failure ends in lose(), which sets the time of the next try.
 */
#include "links/gpsd_port.h"

#include <algorithm>

namespace {

constexpr int kMaxPause = 30;
// Bounds only a tail still without its line end; whole lines are not measured.
constexpr std::size_t kLongestLine = 512;

}  // namespace

GpsdPort::GpsdPort(std::string host, std::string port)
    : host_(std::move(host)), port_(port.empty() ? "2947" : std::move(port)) {}

GpsdPort::~GpsdPort() { close(); }

// Returns 0 even when gpsd could not be reached, since later steps go on trying; only an empty
// host is refused. The parameters are ignored.
int GpsdPort::open(std::string_view, int receive_buffer) {
    close();
    if (host_.empty()) {
        detail_ = "gpsd: give gpsd:HOST or gpsd:HOST:PORT";
        return 64;
    }
    rx_.reset(receive_buffer);
    open_ = true;
    pause_s_ = 1;
    start_connect();
    // A gpsd on this machine answers at once; one that is not running yet is
    // tried again later, and the station runs meanwhile.
    for (int i = 0; i < 20 && state_ == State::Connecting; ++i) {
        link_.wait_connected(5);
        step();
    }
    return 0;
}

// rx_ is left as it is, so sentences received before the close can still be read.
void GpsdPort::close() {
    link_.close();
    open_ = false;
    state_ = State::Waiting;
    partial_.clear();
}

int GpsdPort::take_error() {
    const int e = pending_error_;
    pending_error_ = 0;
    // A lost connection is reported first; the overflow flag is then not even asked for, and stays
    // for the next call.
    if (e == 0 && rx_.take_overflow()) return 69;
    return e;
}

void GpsdPort::lose(const std::string& why) {
    link_.close();
    partial_.clear();
    state_ = State::Waiting;
    detail_ = "gpsd: " + why + ", again in " + std::to_string(pause_s_) + " s";
    next_try_ = Clock::now() + std::chrono::seconds(pause_s_);
    // Doubled after use, so failures in a row wait 1, 2, 4, 8, 16, then 30 seconds (32 is capped).
    pause_s_ = std::min(pause_s_ * 2, kMaxPause);
}

void GpsdPort::start_connect() {
    if (const std::string failed = link_.start(host_, port_); !failed.empty()) {
        lose(failed);
        return;
    }
    state_ = State::Connecting;
}

void GpsdPort::finish_connect() {
    std::string failed;
    if (!link_.finished(failed)) return;
    if (!failed.empty()) {
        lose(failed);
        return;
    }
    // A request sent only in part counts as a failure, as gpsd would wait for the rest of the
    // line.
    if (link_.send(kWatch) != static_cast<long>(kWatch.size())) {
        lose("cannot ask for NMEA");
        return;
    }
    state_ = State::Connected;
    pause_s_ = 1;
    detail_ = ever_connected_ ? "gpsd " + host_ + ":" + port_ + " is back" : "";
    ever_connected_ = true;
}

// gpsd speaks JSON lines ({"class":"VERSION",...}) and, once watching with
// nmea, the receivers' sentences as they came. Only sentences are handed on.
void GpsdPort::take_line(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.empty() || line[0] != '$') return;
    // The line end was stripped above, so each sentence leaves with CR LF whichever end it came
    // with.
    rx_.push(std::string(line) + "\r\n");
}

void GpsdPort::pull() {
    char buf[2048];
    for (;;) {
        const long n = link_.receive(buf, sizeof buf);
        if (n == 0) {
            // Only the loss of an established connection is an error for the station; a failed
            // connect shows in detail_ alone.
            pending_error_ = 57;
            lose("connection closed");
            return;
        }
        if (n == -2) {
            pending_error_ = 57;
            lose(link_.error());
            return;
        }
        if (n < 0) return;
        partial_.append(buf, static_cast<std::size_t>(n));
        std::size_t nl;
        // A read may end anywhere: "$A\r\n$B" hands on "$A" and keeps "$B" for the next bytes.
        while ((nl = partial_.find('\n')) != std::string::npos) {
            take_line(std::string_view(partial_).substr(0, nl));
            partial_.erase(0, nl + 1);
        }
        if (partial_.size() > kLongestLine) partial_.clear();
    }
}

void GpsdPort::step() {
    if (!open_) return;
    switch (state_) {
        case State::Waiting:
            if (Clock::now() >= next_try_) start_connect();
            break;
        case State::Connecting:
            finish_connect();
            break;
        case State::Connected:
            pull();
            break;
    }
}

int GpsdPort::bytes_waiting() {
    step();
    return rx_.size();
}

std::string GpsdPort::read(int n) { return rx_.take(n); }
