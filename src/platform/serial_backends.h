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
