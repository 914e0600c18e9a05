#pragma once
// A simulated sensor device behind a serial port, in-process ("--com2
// sim-gps:FILE", "sim-gps:route=FILE", "sim-wx", "sim-df"). Time comes from
// the clock given; bytes the program writes are ignored, as a receiver would.
//
// The device's bytes reach the port at the line speed the port is opened
// with (8N1: ten bits a byte), as over a real serial line: a receiver that
// sends 1.5 KB a second at 9600 baud keeps the line busy, and the program
// sees each sentence arrive after the one before it. What the line has
// brought waits in the driver's buffer (4 KB, further bytes lost) until the
// receive buffer has room for it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial_port.h"
#include "sim/sensors/paced_line.h"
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

    static constexpr std::size_t kDriverBuffer = 4096;

  private:
    std::unique_ptr<sim::SensorDevice> device_;
    TimeSource now_;
    bool open_ = false;
    ReceiveBuffer rx_;
    sim::PacedLine line_;
    std::string driver_;  // over the line, not yet in the receive buffer
};

// The port for a backend text "sim-gps:...", "sim-wx..." or "sim-df...": a
// port that cannot be opened (and says why) when the text is not usable.
std::unique_ptr<SerialPort> make_sim_sensor_backend(std::string_view backend, Clock* clock);
