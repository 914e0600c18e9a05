/*
 * Models a serial line as a byte queue that drains at the line speed. Sent bytes are appended, and
 * each call releases as many as the time since the previous call allows, with the unused fraction
 * carried over. The front of the queue is an index, so most calls move no memory.
 */
#include "sim/sensors/paced_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sim {

void PacedLine::set_speed(double baud) {
    bytes_per_second_ = (baud >= 50 && baud <= 4'000'000 ? baud : 4800.0) / 10;
}

void PacedLine::reset(double now) {
    bytes_.clear();
    head_ = 0;
    time_ = now;
    carried_ = 0;
}

std::string PacedLine::carry(std::string_view sent, double now) {
    const bool idle = on_line() == 0;
    // Three seconds of the line, but at least 4096 bytes: 4800 baud gives 1440 and so 4096, 38400
    // baud gives 11520.
    const auto room = static_cast<std::size_t>(std::max(4096.0, 3 * bytes_per_second_));
    if (on_line() + sent.size() <= room) bytes_ += sent;
    if (idle) {
        // A line that had nothing to carry starts with the bytes just sent.
        time_ = now;
        carried_ = 0;
        return {};
    }
    carried_ += std::max(0.0, now - time_) * bytes_per_second_;
    time_ = now;
    const auto across = std::min(static_cast<std::size_t>(std::floor(carried_)), on_line());
    // At 480 bytes a second, 10 ms allow 4.8 bytes: 4 cross and 0.8 stays for the next call.
    carried_ -= static_cast<double>(across);
    std::string out = bytes_.substr(head_, across);
    head_ += across;
    if (head_ == bytes_.size()) {
        bytes_.clear();
        head_ = 0;
        carried_ = 0;
    } else if (head_ > 65536) {
        bytes_.erase(0, head_);
        head_ = 0;
    }
    return out;
}

double speed_of_port_params(std::string_view params) {
    const std::string text(params.substr(0, params.find(',')));
    const long baud = std::strtol(text.c_str(), nullptr, 10);
    return baud >= 50 && baud <= 4'000'000 ? static_cast<double>(baud) : 4800.0;
}

}  // namespace sim
