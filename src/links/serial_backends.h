#pragma once
// Chooses what stands behind "COM1:" or "COM2:" (main maps them with
// --com1 BACKEND and --com2 BACKEND):
//   /dev/ttyUSB0 (any other text)  a termios serial device at that path
//   tcp:HOST:PORT                  a TCP connection to a network TNC
//   kiss:DEVICE[,speed=N]          a KISS TNC on a serial line (links/kiss_port.h),
//                                  at speed N or the configured TNC speed
//   kiss-tcp:HOST:PORT             a KISS TNC on a TCP port (8001 by custom)
//   none, or empty                 no device: open fails with 53
// Given a clock, the device backends (a serial line, tcp:, kiss:, kiss-tcp:)
// reconnect by themselves when their device goes away (reconnecting_port.h).
//   sim:FILE, sim:gen[,OPTIONS]    the simulated TNC (sim/sim_serial_port.h),
//                                  timed by the clock given
//   gpsd:HOST[:PORT]               NMEA from gpsd (links/gpsd_port.h)
//   sim-gps:..., sim-wx, sim-df    simulated sensor devices (sim/sensors/sim_sensor_port.h)

#include <memory>
#include <string_view>

#include "platform/serial_port.h"

class Clock;
std::unique_ptr<SerialPort> make_serial_port(std::string_view backend, Clock* clock = nullptr);
