#pragma once
// What "COM1:" and "COM2:" stand for on this computer: a device, an address
// or a simulated TNC (the backends of serial_backends.h). The configuration
// file keeps the port names; the PORTS file of the data directory keeps, one
// line each, what they stand for:
//
//   COM1: kiss-tcp:localhost:8001
//   COM2: /dev/ttyUSB1
//   GATEWAY: net:HOST[:PORT],pass=N     (the relay network beside the TNC)
//
// It is read at start-up (--com1 and --com2 override it) and written when
// the operator saves the configuration.

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

inline constexpr const char* kPortsFileName = "PORTS";

struct PortBackends {
    std::string com1;
    std::string com2;
    std::string web;      // "WEB: [ADDRESS:]PORT": the web page is served there
    std::string gateway;  // "GATEWAY: net:...": the relay network beside the TNC
};

// The lines "COM1: BACKEND", "COM2: BACKEND", "WEB: [ADDRESS:]PORT" and
// "GATEWAY: BACKEND" (any case, blank lines and lines starting with "#"
// skipped); other lines are ignored.
PortBackends parse_ports_file(std::string_view text);
// The same read from the data directory's PORTS file line by line, whatever
// its size. A line longer than kMaxPortsLine is no backend and is skipped;
// `notice` says what was skipped, or why the file could not be read ("" when
// all went well or there is no file).
inline constexpr std::size_t kMaxPortsLine = 1024;
PortBackends read_ports_file(FileSystem& files, std::string& notice);
// The file's lines, without line ends.
std::vector<std::string> ports_file_lines(const PortBackends& backends);

// What the station may ask of the ports' devices while it runs.
class PortDevices {
  public:
    virtual ~PortDevices() = default;
    // The backend text behind "COM1:" or "COM2:".
    virtual std::string backend(std::string_view port) const = 0;
    // Puts another backend behind the port (closed; the station opens it).
    virtual void set_backend(std::string_view port, std::string_view backend) = 0;
    // Devices and addresses a TNC may be on here, the likeliest first.
    virtual std::vector<std::string> tnc_candidates() const = 0;
    // Devices and addresses a sensor (a GPS receiver, a weather station, a
    // DF unit) may be on here, the likeliest first; a gpsd answering here
    // stands as "gpsd:localhost".
    virtual std::vector<std::string> sensor_candidates() const = 0;
};
