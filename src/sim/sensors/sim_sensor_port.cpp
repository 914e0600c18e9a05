#include "sim/sensors/sim_sensor_port.h"

#include "sim/sim_serial_port.h"

SimSensorPort::SimSensorPort(std::unique_ptr<sim::SensorDevice> device, TimeSource now)
    : device_(std::move(device)), now_(std::move(now)) {}

int SimSensorPort::open(std::string_view, int receive_buffer) {
    rx_.reset(receive_buffer);
    open_ = true;
    // The device starts sending when the port opens, as a powered receiver would.
    device_->output_until(now_());
    return 0;
}

int SimSensorPort::bytes_waiting() {
    if (!open_) return 0;
    rx_.push(device_->output_until(now_()));
    return rx_.size();
}

std::string SimSensorPort::read(int n) {
    if (!open_) return {};
    return rx_.take(n);
}

std::unique_ptr<SerialPort> make_sim_sensor_backend(std::string_view backend, Clock* clock) {
    std::string error;
    std::unique_ptr<sim::SensorDevice> device = sim::make_sensor_device(backend, error);
    if (!device) return std::make_unique<UnavailablePort>(error);
    if (!clock) return std::make_unique<UnavailablePort>("simulated sensors need a clock");
    return std::make_unique<SimSensorPort>(std::move(device), steady_seconds(*clock));
}
