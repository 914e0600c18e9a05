#include "sim/sensors/sim_sensor_port.h"

#include <algorithm>

#include "sim/sim_serial_port.h"

SimSensorPort::SimSensorPort(std::unique_ptr<sim::SensorDevice> device, TimeSource now)
    : device_(std::move(device)), now_(std::move(now)) {}

int SimSensorPort::open(std::string_view params, int receive_buffer) {
    rx_.reset(receive_buffer);
    driver_.clear();
    line_.set_speed(sim::speed_of_port_params(params));
    const double now = now_();
    line_.reset(now);
    open_ = true;
    // The device starts sending when the port opens, as a powered receiver would.
    line_.carry(device_->output_until(now), now);
    return 0;
}

int SimSensorPort::bytes_waiting() {
    if (!open_) return 0;
    const double now = now_();
    // What crosses the line waits in the driver, which loses what it has no room for.
    const std::string across = line_.carry(device_->output_until(now), now);
    driver_.append(
        across, 0,
        std::min(across.size(), kDriverBuffer - std::min(kDriverBuffer, driver_.size())));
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
    // Checked before steady_seconds, which takes the clock by reference.
    if (!clock) return std::make_unique<UnavailablePort>("simulated sensors need a clock");
    return std::make_unique<SimSensorPort>(std::move(device), steady_seconds(*clock));
}
