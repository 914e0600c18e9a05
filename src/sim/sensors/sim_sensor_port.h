#pragma once
// A simulated sensor device behind a serial port, in-process ("--com2
// sim-gps:FILE", "sim-gps:route=FILE", "sim-wx", "sim-df"). Time comes from
// the clock given; bytes the program writes are ignored, as a receiver would.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial_port.h"
#include "sim/sensors/sensor_devices.h"

class Clock;

class SimSensorPort : public SerialPort {
  public:
    using TimeSource = std::function<double()>;
    SimSensorPort(std::unique_ptr<sim::SensorDevice> device, TimeSource now);

    int open(std::string_view params, int receive_buffer) override;
    void close() override { open_ = false; }
    bool is_open() const override { return open_; }
    int bytes_waiting() override;
    std::string read(int n) override;
    int write(std::string_view) override { return 0; }
    int take_error() override { return rx_.take_overflow() ? 69 : 0; }

  private:
    std::unique_ptr<sim::SensorDevice> device_;
    TimeSource now_;
    bool open_ = false;
    ReceiveBuffer rx_;
};

// The port for a backend text "sim-gps:...", "sim-wx..." or "sim-df...": a
// port that cannot be opened (and says why) when the text is not usable.
std::unique_ptr<SerialPort> make_sim_sensor_backend(std::string_view backend, Clock* clock);
