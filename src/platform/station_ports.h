#pragma once
// The station's two ports as main wires them: each a port whose backend can
// be replaced while the program runs (the first-run question of which
// device COM1: is), made by make_serial_port on the real clock.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/port_devices.h"
#include "platform/serial_port.h"

// Forwards to the port behind it, which can be replaced.
class SwitchablePort : public SerialPort {
  public:
    explicit SwitchablePort(std::unique_ptr<SerialPort> inner) : inner_(std::move(inner)) {}
    void replace(std::unique_ptr<SerialPort> inner) { inner_ = std::move(inner); }

    int open(std::string_view params, int receive_buffer) override {
        return inner_->open(params, receive_buffer);
    }
    void close() override { inner_->close(); }
    bool is_open() const override { return inner_->is_open(); }
    int bytes_waiting() override { return inner_->bytes_waiting(); }
    std::string read(int n) override { return inner_->read(n); }
    int write(std::string_view bytes) override { return inner_->write(bytes); }
    int take_error() override { return inner_->take_error(); }
    int poll_fd() const override { return inner_->poll_fd(); }
    std::string error_detail() const override { return inner_->error_detail(); }
    PortEvent take_event() override { return inner_->take_event(); }
    void station_at(float latitude, float west_longitude) override {
        inner_->station_at(latitude, west_longitude);
    }

  private:
    std::unique_ptr<SerialPort> inner_;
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

  private:
    PortBackends backends_;
    Clock& clock_;
    SwitchablePort com1_;
    SwitchablePort com2_;
};
