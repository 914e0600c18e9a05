#include "sim/sensors/sim_sensor_port.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sim/sim_serial_port.h"

namespace {

// The speed at the start of the port's parameters ("9600,N,8,1,..."); 4800,
// the usual speed of a receiver, when there is none.
double line_speed(std::string_view params) {
    const std::string text(params.substr(0, params.find(',')));
    const long baud = std::strtol(text.c_str(), nullptr, 10);
    return baud >= 50 && baud <= 4'000'000 ? static_cast<double>(baud) : 4800.0;
}

}  // namespace

SimSensorPort::SimSensorPort(std::unique_ptr<sim::SensorDevice> device, TimeSource now)
    : device_(std::move(device)), now_(std::move(now)) {}

int SimSensorPort::open(std::string_view params, int receive_buffer) {
    rx_.reset(receive_buffer);
    bytes_per_second_ = line_speed(params) / 10;
    on_line_.clear();
    on_line_head_ = 0;
    driver_.clear();
    carried_ = 0;
    open_ = true;
    line_time_ = now_();
    // The device starts sending when the port opens, as a powered receiver would.
    on_line_ = device_->output_until(line_time_);
    return 0;
}

void SimSensorPort::run_line() {
    const double now = now_();
    const bool idle = on_line_head_ == on_line_.size();
    // A device that sends more than the line carries loses what does not fit
    // in its own few seconds of output buffer, as a receiver does.
    const std::string more = device_->output_until(now);
    const std::size_t backlog = on_line_.size() - on_line_head_;
    const auto room = static_cast<std::size_t>(std::max(4096.0, 3 * bytes_per_second_));
    if (backlog + more.size() <= room) on_line_ += more;
    if (idle) {
        // A line that had nothing to carry starts with the bytes just sent.
        line_time_ = now;
        carried_ = 0;
        return;
    }
    carried_ += std::max(0.0, now - line_time_) * bytes_per_second_;
    line_time_ = now;
    const auto arrived = std::min(static_cast<std::size_t>(std::floor(carried_)),
                                  on_line_.size() - on_line_head_);
    carried_ -= static_cast<double>(arrived);
    const std::size_t kept = std::min(arrived, kDriverBuffer - std::min(kDriverBuffer, driver_.size()));
    driver_.append(on_line_, on_line_head_, kept);
    on_line_head_ += arrived;
    if (on_line_head_ == on_line_.size()) {
        on_line_.clear();
        on_line_head_ = 0;
        carried_ = 0;
    } else if (on_line_head_ > 65536) {
        on_line_.erase(0, on_line_head_);
        on_line_head_ = 0;
    }
}

int SimSensorPort::bytes_waiting() {
    if (!open_) return 0;
    run_line();
    // Only what the receive buffer has room for; the rest waits in the driver.
    const auto room = static_cast<std::size_t>(std::max(0, rx_.capacity() - rx_.size()));
    const std::size_t n = std::min(room, driver_.size());
    if (n > 0) {
        rx_.push(std::string_view(driver_).substr(0, n));
        driver_.erase(0, n);
    }
    return rx_.size();
}

std::string SimSensorPort::read(int n) {
    if (!open_) return {};
    if (rx_.size() < n) bytes_waiting();
    return rx_.take(n);
}

std::unique_ptr<SerialPort> make_sim_sensor_backend(std::string_view backend, Clock* clock) {
    std::string error;
    std::unique_ptr<sim::SensorDevice> device = sim::make_sensor_device(backend, error);
    if (!device) return std::make_unique<UnavailablePort>(error);
    if (!clock) return std::make_unique<UnavailablePort>("simulated sensors need a clock");
    return std::make_unique<SimSensorPort>(std::move(device), steady_seconds(*clock));
}
