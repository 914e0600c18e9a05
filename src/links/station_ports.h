#pragma once
// The station's two ports as main wires them: each a port whose backend can
// be replaced while the program runs (the first-run question of which
// device COM1: is), made by make_serial_port on the real clock.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "links/port_devices.h"
#include "platform/serial_port.h"

// Forwards to the port behind it, which can be replaced.
class SwitchablePort : public ForwardingPort {
  public:
    explicit SwitchablePort(std::unique_ptr<SerialPort> inner) : ForwardingPort(std::move(inner)) {}
    void replace(std::unique_ptr<SerialPort> inner) { inner_ = std::move(inner); }
};

class StationPorts : public PortDevices {
  public:
    StationPorts(PortBackends backends, Clock& clock);

    SwitchablePort& com1() { return com1_; }
    SwitchablePort& com2() { return com2_; }
    const PortBackends& backends() const { return backends_; }

    std::string backend(std::string_view port) const override;
    void set_backend(std::string_view port, std::string_view backend) override;
    std::vector<std::string> tnc_candidates() const override;
    std::vector<std::string> sensor_candidates() const override;

  private:
    PortBackends backends_;
    Clock& clock_;
    SwitchablePort com1_;
    SwitchablePort com2_;
};
