#pragma once
// A port whose device can go away (a USB adapter pulled, a network TNC
// restarted, a TCP connection closed), wrapped once for every such backend:
// when the device is lost it is opened again with the same parameters, first
// after a short pause and then after longer ones up to a limit. The station
// hears of it through take_event(): Lost once when it went, Back once when
// it is open again (a text-mode TNC then needs its initialisation again).
//
// While the device is away the port reads as not open; what it received
// before it went can still be read. A device that is not there when the
// port is opened (53: not found, refused) is waited for in the same way: the
// open reports the failure and the port goes on trying; one whose name or
// speed makes no sense (64) is not.

#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/serial_port.h"

class ReconnectingPort : public ForwardingPort {
  public:
    ReconnectingPort(std::unique_ptr<SerialPort> inner, Clock& clock)
        : ForwardingPort(std::move(inner)), clock_(clock) {}

    int open(std::string_view params, int receive_buffer) override;
    void close() override;
    bool is_open() const override;
    int bytes_waiting() override;
    std::string read(int n) override;
    int write(std::string_view bytes) override;
    int take_error() override;
    PortEvent take_event() override;
    bool tries_again() const override { return wanted_ && away_; }

    // Pauses between tries: the first, doubled each time up to the last.
    static constexpr float kFirstPause = 2.0f;
    static constexpr float kLongestPause = 30.0f;

    float next_pause() const { return pause_; }

  private:
    // Notices a lost device, and tries again when the pause is over.
    void look() const;

    Clock& clock_;
    std::string params_;
    int buffer_ = 0;
    // The state changes inside is_open() too: the loop asks it every pass.
    mutable bool wanted_ = false;  // opened by the station and not closed
    mutable bool away_ = false;
    mutable float lost_at_ = 0;
    mutable float pause_ = kFirstPause;
    mutable PortEvent event_ = PortEvent::None;
};
