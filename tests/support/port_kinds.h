#pragma once
// The station with each kind of TNC behind COM1:, the device run by the fake
// clock, so that a test can check a behaviour through the real intake path
// of every kind:
//   Text   the simulated text-mode TNC in the process (sim:), which answers
//          the set-up and holds what it hears while in command mode
//   Kiss   a KISS TNC on a link: each line heard arrives as a UI frame
//   Relay  a server of the relay network on a link: each line arrives as a
//          server line, after the server's greeting
// Lines are given with their time in seconds after the port is opened. The
// KISS and relay links are wrapped as the backends wrap a device, in a
// reconnecting port.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "links/framed_tnc_port.h"
#include "links/station_ports.h"
#include "platform/serial_port.h"
#include "sim/sim_serial_port.h"
#include "support/harness.h"

enum class PortKind { Text, Kiss, Relay };
const char* port_kind_name(PortKind kind);
// A monitor line as the KISS data frame of its UI frame.
std::string kiss_bytes(const std::string& monitor_line);

struct TimedLine {
    float time = 0;
    std::string line;  // a monitor line
};

// A device link whose bytes arrive at their times after it is opened.
class TimedLink : public FakeSerialPort {
  public:
    explicit TimedLink(Clock& clock) : clock_(clock) {}
    int open(std::string_view params, int receive_buffer) override;
    int bytes_waiting() override;
    std::string read(int n) override;
    // Bytes that arrive `after` seconds after the next (or last) opening.
    void at(float after, std::string bytes);

  private:
    void deliver();
    Clock& clock_;
    float opened_at_ = 0;
    bool opened_ = false;
    std::vector<std::pair<float, std::string>> due_;
};

class PortKindStation {
  public:
    // The station N0TKO with its TNC on COM1: of this kind, hearing `lines`;
    // relay_pass: the passcode the relay login gives ("" for receive only,
    // "valid" for the call's own).
    PortKindStation(PortKind kind, const std::vector<TimedLine>& lines,
                    const std::string& relay_pass = "valid");

    Harness& h() { return *h_; }
    Program& p() { return h_->program(); }
    // The frames the TNC sent on the air (Text, Kiss) or up to the server
    // (Relay), each as a monitor line.
    std::vector<std::string> sent();
    // Every station in LatestList, by its call.
    bool lists(const std::string& call);
    // The link of a KISS or relay TNC (nullptr for Text).
    TimedLink* link() { return link_; }
    // Lines a KISS or relay TNC hears, in its own form, timed from the
    // link's next (or last) opening.
    void link_sends(const std::vector<TimedLine>& lines);

    PortKind kind;

  private:
    TimedLink* link_ = nullptr;        // owned by port_
    SimSerialPort* text_ = nullptr;    // owned by port_
    FramedTncPort* framed_ = nullptr;  // owned by port_
    // As the station holds its ports: switchable, the devices reconnecting.
    SwitchablePort port_{std::make_unique<UnavailablePort>()};
    std::unique_ptr<Harness> h_;
};
