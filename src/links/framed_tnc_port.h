#pragma once
// A TNC that is not a text-mode one (a KISS TNC, a relay network server)
// presented to the station as a text-mode TNC of the TNC-2 dialect. The
// simulator's command interpreter answers the station's commands (Ctrl-C and
// "cmd:", MYCALL, UN ... VIA, ECHO, MON, B E, CONV, ...) and turns its
// converse-mode lines into frames; the transport carries them to the device
// and brings back the frames heard as the monitor lines such a TNC prints.
//
//   station <-> FramedTncPort <-> TncSimulator <-> FrameTransport <-> link port

#include <memory>
#include <string>
#include <string_view>

#include "links/frame_transport.h"
#include "links/tnc_interpreter.h"
#include "platform/serial_port.h"

class FramedTncPort : public SerialPort {
  public:
    // link: the byte port to the device (a termios line or a TCP connection);
    // link_params: what it is opened with (the line speed), empty to use the
    // station's own; link_buffer: its receive buffer.
    FramedTncPort(std::unique_ptr<SerialPort> link, std::string link_params,
                  std::unique_ptr<FrameTransport> transport, int link_buffer);

    int open(std::string_view params, int receive_buffer) override;
    void close() override;
    bool is_open() const override { return link_->is_open(); }
    int bytes_waiting() override;
    std::string read(int n) override;
    int write(std::string_view bytes) override;
    int take_error() override;
    int poll_fd() const override { return link_->poll_fd(); }
    std::string error_detail() const override { return link_->error_detail(); }
    void station_at(float latitude, float west_longitude) override {
        transport_->station_at(latitude, -west_longitude);
    }
    void station_call(std::string_view call) override { tnc_->set_call(call); }
    bool on_the_air() const override { return transport_->on_the_air(); }
    std::string take_notice() override { return transport_->take_notice(); }

    const sim::TncSimulator& tnc() const { return *tnc_; }

  protected:
    FrameTransport& transport() const { return *transport_; }

  private:
    void pump();
    int flush_to_device();

    std::unique_ptr<SerialPort> link_;
    std::string link_params_;
    int link_buffer_;
    FrameTransport* transport_;  // owned by tnc_
    std::unique_ptr<sim::TncSimulator> tnc_;
    ReceiveBuffer rx_;
    std::string held_;  // printed by the interpreter, not yet in rx_
    static constexpr std::size_t kMostHeld = 4096;
    int pending_error_ = 0;
};
