#pragma once
// Chooses what stands behind "COM1:" or "COM2:" (main maps them with
// --com1 BACKEND and --com2 BACKEND):
//   /dev/ttyUSB0 (any other text)  a termios serial device at that path
//   tcp:HOST:PORT                  a TCP connection to a network TNC
//   none, or empty                 no device: open fails with 53
//   sim:FILE, sim:gen[,OPTIONS]    the simulated TNC (platform/sim_serial_port.h),
//                                  timed by the clock given

#include <memory>
#include <string_view>

#include "platform/serial_port.h"

class Clock;
std::unique_ptr<SerialPort> make_serial_port(std::string_view backend, Clock* clock = nullptr);

// The port behind "none": never open, opening it gives 53.
class NoSerialPort : public SerialPort {
  public:
    int open(std::string_view, int) override { return 53; }
    void close() override {}
    bool is_open() const override { return false; }
    int bytes_waiting() override { return 0; }
    std::string read(int) override { return {}; }
    int write(std::string_view) override { return 57; }
    int take_error() override { return 0; }
    std::string error_detail() const override { return "no device is set for this port"; }
};
