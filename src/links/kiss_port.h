#pragma once
// A KISS TNC (on a serial line or a TCP port) presented to the station as a
// text-mode TNC of the TNC-2 dialect. The simulator's command interpreter
// answers the station's commands (Ctrl-C and "cmd:", MYCALL, UN ... VIA,
// ECHO, MON, B E, CONV, ...) and turns its converse-mode lines into frames;
// the frames go out as KISS data frames, and the UI frames heard come back
// as the monitor lines such a TNC prints.
//
//   station <-> KissSerialPort (a FramedTncPort) <-> TncSimulator <-> KissChannel <-> link port

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "links/framed_tnc_port.h"
#include "links/kiss.h"

// The frame transport: KISS bytes in, monitor lines out; frames the station
// sends in, KISS bytes out. A byte-at-a-time state machine with no clock and
// no descriptor of its own.
class KissChannel : public FrameTransport {
  public:
    explicit KissChannel(int kiss_port = 0) : receiver_(kiss_port), kiss_port_(kiss_port) {}

    // Bytes from the TNC.
    void from_device(std::string_view bytes) override;
    // KISS bytes for the TNC since the last call.
    std::string take_for_device() override;
    void link_lost() override { receiver_.cut(); }

    double next_time() const override { return heard_.empty() ? sim::kNever : 0.0; }
    std::optional<std::string> next_due(double t) override;
    void station_sent(const sim::Frame& frame, double t) override;

    // Frames heard that a text-mode TNC with the station's settings would not
    // print (not UI frames, another protocol) or that were broken.
    std::size_t frames_dropped() const { return dropped_; }
    // Frames the station sent that AX.25 cannot carry (a bad call).
    std::size_t frames_refused() const { return refused_; }

  private:
    kiss::Receiver receiver_;
    int kiss_port_;
    std::deque<std::string> heard_;
    std::string outbox_;
    std::size_t dropped_ = 0;
    std::size_t refused_ = 0;
};

// A KISS TNC on a serial line or a TCP port.
class KissSerialPort : public FramedTncPort {
  public:
    KissSerialPort(std::unique_ptr<SerialPort> link, std::string link_params, int kiss_port = 0);

    const KissChannel& channel() const { return static_cast<const KissChannel&>(transport()); }

    // The link's own receive buffer: KISS frames are binary and may be long.
    static constexpr int kLinkBuffer = 8192;
};
