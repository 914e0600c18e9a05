/*
 * Keeps the backend texts of the station's ports together with the two live serial ports built
 * from them, so one can be looked up or swapped by name at run time. Only COM1: and COM2: can be
 * changed through set_backend(); other names are ignored there.
 */
#include "links/station_ports.h"

#include "base/text.h"
#include "platform/posix/tnc_candidates.h"
#include "links/serial_backends.h"

// The ports read backends_ after it has taken over the argument, so it must stay declared before
// them.
StationPorts::StationPorts(PortBackends backends, Clock& clock)
    : backends_(std::move(backends)),
      clock_(clock),
      com1_(make_serial_port(backends_.com1, &clock)),
      com2_(make_serial_port(backends_.com2, &clock)) {}

std::string StationPorts::backend(std::string_view port) const {
    const std::string name = text::upper(port);
    if (name == "COM1:") return backends_.com1;
    if (name == "COM2:") return backends_.com2;
    if (name == "WEB:") return backends_.web;
    if (name == "GATEWAY:") return backends_.gateway;
    return {};
}

void StationPorts::set_backend(std::string_view port, std::string_view backend) {
    const std::string name = text::upper(port);
    if (name == "COM1:") {
        backends_.com1 = std::string(backend);
        com1_.replace(make_serial_port(backend, &clock_));
    } else if (name == "COM2:") {
        backends_.com2 = std::string(backend);
        com2_.replace(make_serial_port(backend, &clock_));
    }
}

std::vector<std::string> StationPorts::tnc_candidates() const { return find_tnc_candidates(); }
std::vector<std::string> StationPorts::sensor_candidates() const {
    return find_sensor_candidates();
}
