#pragma once
// The gateway's link to a server of the internet relay network, beside the
// TNC: the same login, comment skipping, line limits and receive-only rule
// as the relay network port (relay.h), but the station's lines go up as
// they are given (a heard packet with its path and q construct), not as
// packets of its own. The connection is a port that comes back by itself
// (reconnecting_port.h); each time it is back the login is sent again.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "links/relay.h"
#include "platform/serial_port.h"

// What the gateway needs of its link; tests give it a fake.
class GatewayLink {
  public:
    virtual ~GatewayLink() = default;
    // Opens the connection and logs in; a code as SerialPort::open gives.
    virtual int open() = 0;
    virtual bool is_open() const = 0;
    // False without a valid passcode: nothing goes up.
    virtual bool can_send() const = 0;
    // The call the link logged in with.
    virtual std::string call() const = 0;
    // The next data line heard from the server, its comments skipped.
    virtual std::optional<std::string> next_line() = 0;
    // One line up (CR LF added). Dropped while the link is away or receive
    // only: a line that cannot go now is never sent late. False when dropped.
    virtual bool send(std::string_view line) = 0;
    // Lost once when the connection went, Back once when it is open again.
    virtual PortEvent take_event() = 0;
    virtual int poll_fd() const { return -1; }
    virtual std::string error_detail() const { return {}; }
    // Where the station is, for the server's default filter; told before open().
    virtual void station_at(float /*latitude*/, float /*west_longitude*/) {}
};

class RelayLink : public GatewayLink {
  public:
    // port: the byte connection to the server (it reconnects by itself).
    RelayLink(std::unique_ptr<SerialPort> port, relay::Login login);

    int open() override;
    bool is_open() const override { return port_->is_open(); }
    bool can_send() const override { return channel_.can_send(); }
    std::string call() const override { return login_call_; }
    std::optional<std::string> next_line() override;
    bool send(std::string_view line) override;
    PortEvent take_event() override;
    int poll_fd() const override { return port_->poll_fd(); }
    std::string error_detail() const override { return port_->error_detail(); }
    void station_at(float latitude, float west_longitude) override {
        channel_.station_at(latitude, -west_longitude);
    }

    static constexpr int kReceiveBuffer = 8192;

  private:
    void log_in();

    std::unique_ptr<SerialPort> port_;
    RelayChannel channel_;
    std::string login_call_;
    PortEvent pending_ = PortEvent::None;
};

namespace relay {

// "HOST[:PORT],call=CALL,pass=N[,filter=TEXT]" (the text after "net:"):
// the server ("HOST:PORT", the network's port when none is given) and the
// login. The call may be left out when `call_needed` is false (the
// gateway's call is then the station's own). False, with why, for anything
// else; why never repeats the text, which may hold the passcode.
bool parse_server(std::string_view where, bool call_needed, std::string& server, Login& login,
                  std::string& why);

}  // namespace relay
