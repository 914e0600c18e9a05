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
//   gpsd:HOST[:PORT]               NMEA from gpsd (links/gpsd_port.h)
// Other backends are made by whoever registers them: the simulators
// (sim/sim_backends.h) register sim:FILE, sim:gen[,OPTIONS] (the simulated
// TNC, timed by the clock given) and sim-gps:..., sim-wx, sim-df (simulated
// sensor devices).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial_port.h"

class Clock;
std::unique_ptr<SerialPort> make_serial_port(std::string_view backend, Clock* clock = nullptr);

// Makes the port for a backend text (trimmed, as given) that starts with the
// scheme it was registered for.
using SerialBackendMaker =
    std::function<std::unique_ptr<SerialPort>(std::string_view backend, Clock* clock)>;
// Backends that start with `scheme` (any case) are made by `make`, before
// gpsd: and the devices are tried. Registering a scheme again replaces it.
void register_serial_backend(std::string scheme, SerialBackendMaker make);

// The gateway's link to the relay network ("net:HOST[:PORT][,call=CALL],pass=N
// [,filter=TEXT]"), beside the TNC; the call is own_call unless call= says
// otherwise. Nothing, with why, when the text is no such link.
class GatewayLink;
std::unique_ptr<GatewayLink> make_gateway_link(std::string_view backend, std::string_view own_call,
                                               Clock& clock, std::string& why);
