/*
 * Puts a simulated TNC behind the serial port interface and builds one from its option text.
 * Output is pulled from the simulator into the receive buffer when the port is polled or asked for
 * its waiting bytes, while writes go straight to the simulator and, if wanted, to a log. The
 * option text is split at commas, checked item by item, and yields either a generator or a capture
 * as traffic source. Time comes through a function that turns the daily clock into one that runs
 * on past midnight.
 */
#include "sim/sim_serial_port.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "base/text.h"
#include "sim/capture.h"
#include "sim/traffic_generator.h"

SimSerialPort::SimSerialPort(std::unique_ptr<sim::TncSimulator> tnc, TimeSource now,
                             const std::string& log_path)
    : tnc_(std::move(tnc)), now_(std::move(now)) {
    if (!log_path.empty()) log_.open(log_path, std::ios::out | std::ios::trunc | std::ios::binary);
}

SimSerialPort::~SimSerialPort() = default;

int SimSerialPort::poll_fd() const {
    if (!open_) return -1;
    if (timer_.descriptor() < 0) return -1;
    // What is due now goes to the receive buffer, as a device's bytes do,
    // so the timer is set for what comes after it. Armed again on every
    // call, which also clears an expiry already passed.
    pump();
    return timer_.arm(tnc_->seconds_until_output(now_()));
}

int SimSerialPort::open(std::string_view /*params*/, int receive_buffer) {
    // What the TNC printed while nobody listened is lost, as on a real line.
    tnc_->to_station(now_());
    rx_.reset(receive_buffer);
    open_ = true;
    return 0;
}

// Const because poll_fd() is const and has to pump as well; that is why the receive buffer is
// mutable. A closed port pulls nothing, so the output stays with the simulator until open()
// discards it.
void SimSerialPort::pump() const {
    if (open_) rx_.push(tnc_->to_station(now_()));
}

int SimSerialPort::bytes_waiting() {
    pump();
    return open_ ? rx_.size() : 0;
}

// Does not pump, unlike bytes_waiting(): it hands out only what an earlier bytes_waiting() or
// poll_fd() has put in the buffer.
std::string SimSerialPort::read(int n) { return open_ ? rx_.take(n) : std::string(); }

int SimSerialPort::write(std::string_view bytes) {
    if (!open_) return 57;
    tnc_->from_station(bytes, now_());
    if (log_.is_open()) {
        log_ << sim::printable_bytes(bytes);
        // Flushed after every write, so the log can be followed while the program runs and is not
        // cut short if it ends abruptly.
        log_.flush();
    }
    return 0;
}

int SimSerialPort::take_error() { return rx_.take_overflow() ? 69 : 0; }

// The state is held by a shared_ptr because a std::function may be copied, and all copies must
// count the same midnights. The clock is held by reference and has to outlive the returned
// function.
SimSerialPort::TimeSource steady_seconds(Clock& clock) {
    struct State {
        double last = -1;
        double offset = 0;
    };
    auto state = std::make_shared<State>();
    return [&clock, state] {
        const double s = clock.seconds();
        // Only a step back of more than half a day counts as midnight: after 86399, a reading of 1
        // adds 86400 and returns 86401. A smaller step back, such as a clock set back by a minute,
        // adds nothing and shows in the result.
        if (state->last >= 0 && s < state->last - 43200) state->offset += 86400;
        state->last = s;
        return s + state->offset;
    };
}

namespace {

// The whole text has to be a number: strtod must stop exactly at its end, so "1.5x" and an empty
// text are refused. It does accept "inf" and "nan", which is why the caller also tests isfinite().
bool number_value(std::string_view text, double& out) {
    const std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}

// The numeric options and the values each may take; anything else (a value
// out of range, not finite, or a fraction where a count is meant) is refused
// before it is converted, so that no value can overflow the integer it ends in.
struct NumberOption {
    const char* key;
    double least;
    double most;
    bool whole;
};
// The keys are in upper case because the parser raises each key before the lookup. SEED ends at
// 2^53, up to which a double holds every whole number exactly.
constexpr NumberOption kNumberOptions[] = {
    {"SPEED", 0.001, 10000, false}, {"SEED", 0, 9007199254740992.0, true},
    {"STATIONS", 1, 1000, true},    {"RATE", 0.01, 100000, false},
    {"LAT", -80, 80, false},        {"LON", -180, 180, false},
};

std::string number_text(double x) {
    std::ostringstream out;
    // Sixteen digits print the largest SEED in full; the default of six would show it in the error
    // text as 9.0072e+15.
    out << std::setprecision(16) << x;
    return out.str();
}

// Reads a numeric option into x; an error text when it is not one or out of range.
std::string read_number_option(const std::string& key, const std::string& item,
                               const std::string& value, double& x) {
    for (const NumberOption& o : kNumberOptions) {
        if (key != o.key) continue;
        if (!number_value(value, x) || !std::isfinite(x)) {
            return "sim: " + item + ": not a number";
        }
        if (x < o.least || x > o.most || (o.whole && x != std::floor(x))) {
            return "sim: " + item + ": give " + (o.whole ? "a whole number" : "a number") +
                   " from " + number_text(o.least) + " to " + number_text(o.most);
        }
        return {};
    }
    return "sim: bad option \"" + item + "\"";
}

}  // namespace

std::unique_ptr<SimSerialPort> make_sim_serial_port(std::string_view text_after_sim,
                                                    SimSerialPort::TimeSource now,
                                                    std::string& error,
                                                    std::function<std::string()> now_ddhhmm) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // The <= lets a last empty item through: "gen," gives "gen" and "", and the empty one is then
    // refused as a bad option. An empty text gives one empty item, which the check below the loop
    // catches.
    while (start <= text_after_sim.size()) {
        const auto comma = std::min(text_after_sim.find(',', start), text_after_sim.size());
        items.push_back(text::trim(text_after_sim.substr(start, comma - start)));
        start = comma + 1;
    }
    if (items.empty() || items.front().empty()) {
        error = "sim: needs a capture file or \"gen\" (sim:FILE or sim:gen)";
        return nullptr;
    }
    sim::TncOptions tnc;
    sim::GeneratorOptions gen;
    bool loop = true;
    std::string log;
    for (std::size_t i = 1; i < items.size(); ++i) {
        const std::string& item = items[i];
        const auto eq = item.find('=');
        const std::string key = text::upper(item.substr(0, eq));
        // Only the key is raised to upper case, since a file name after LOG= must keep its letters
        // as typed.
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        double x = 0;
        if (key == "ONCE" && eq == std::string::npos) {
            loop = false;
        } else if (key == "TODAYS" && eq == std::string::npos) {
            gen.todays_messages = true;
        } else if (key == "LOG" && !value.empty()) {
            log = value;
        } else if (key == "CALL" && !value.empty()) {
            gen.operator_call = text::upper(value);
        } else if (eq != std::string::npos) {
            // LOG= and CALL= without a value also arrive here, and are refused because neither is
            // in the table of numeric options.
            if (std::string why = read_number_option(key, item, value, x); !why.empty()) {
                error = why;
                return nullptr;
            }
            if (key == "SPEED") tnc.speed = x;
            if (key == "SEED") gen.seed = static_cast<std::uint64_t>(x);
            if (key == "STATIONS") gen.stations = static_cast<int>(x);
            if (key == "RATE") gen.rate = x;
            if (key == "LAT") gen.center_lat = x;
            if (key == "LON") gen.center_lon = x;
        } else {
            error = "sim: bad option \"" + item + "\"";
            return nullptr;
        }
    }
    std::unique_ptr<sim::TrafficSource> source;
    // Compared exactly, so "GEN" would be taken as the name of a capture file. With a capture, the
    // generator's settings are still checked but have no effect.
    if (items.front() == "gen") {
        gen.now_ddhhmm = now_ddhhmm;
        source = std::make_unique<sim::TrafficGenerator>(gen);
    } else {
        std::vector<sim::CaptureEntry> entries;
        if (!sim::load_capture_file(items.front(), entries, error)) return nullptr;
        auto capture = std::make_unique<sim::CaptureSource>(std::move(entries), loop);
        if (now_ddhhmm) capture->set_restamp(std::move(now_ddhhmm));
        source = std::move(capture);
    }
    // The port's constructor empties the log file, so it comes last: a refused option or an
    // unusable capture leaves an existing log untouched.
    return std::make_unique<SimSerialPort>(
        std::make_unique<sim::TncSimulator>(std::move(source), tnc), std::move(now), log);
}

std::string clock_ddhhmm(Clock& clock) {
    // Fractions of a second and then the seconds are cut off, not rounded: 49530 seconds is
    // 13:45:30 and gives "1345".
    const int s = static_cast<int>(clock.seconds());
    return text::mid(clock.date_text(), 4, 2) + text::zero_pad(s / 3600, 2) +
           text::zero_pad(s / 60 % 60, 2);
}

std::unique_ptr<SerialPort> make_sim_backend(std::string_view text_after_sim, Clock* clock) {
    if (!clock) return std::make_unique<UnavailablePort>("sim: the simulated TNC needs the clock");
    std::string error;
    // Both time functions refer to the caller's clock, which must therefore live as long as the
    // port.
    auto now_ddhhmm = [clock] { return clock_ddhhmm(*clock); };
    auto port = make_sim_serial_port(text_after_sim, steady_seconds(*clock), error, now_ddhhmm);
    if (!port) return std::make_unique<UnavailablePort>(error);
    return port;
}
