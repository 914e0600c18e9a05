#pragma once
// A server of the internet relay network, presented to the station as a
// text-mode TNC: the station logs in with its call, its passcode and a
// filter ("user CALL pass N vers TEKO VERSION filter TEXT"), the server's
// comment lines ("#") are skipped, and every data line is a monitor line
// already (source, ">", destination and path, ":", information field).
// Converse-mode lines go up as "MYCALL>TEKO,TCPIP*:info" when the passcode
// is valid; without one the link is receive-only and says so once.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "links/frame_transport.h"

namespace relay {

constexpr int kDefaultPort = 14580;

// The passcode the network expects for a call (the SSID does not count).
int passcode(std::string_view call);
// True when `pass` is the passcode of `call`.
bool valid_passcode(std::string_view call, std::string_view pass);

struct Login {
    std::string call;      // the login call
    std::string passcode;  // "" or "-1": receive only
    std::string filter;    // "" for the default range round the station
    std::string version;   // the program's version
};

// "user CALL pass N vers TEKO VERSION[ filter TEXT]" and CR LF.
std::string login_line(const Login& login, std::string_view filter);

// The default filter: a range of `km` round a position (north and EAST positive).
std::string range_filter(double lat, double lon_east, int km);

}  // namespace relay

class RelayChannel : public FrameTransport {
  public:
    explicit RelayChannel(relay::Login login) : login_(std::move(login)) {}

    void from_device(std::string_view bytes) override;
    std::string take_for_device() override;
    std::string greeting() override;
    void link_lost() override {
        partial_.clear();
        overlong_ = false;
    }

    double next_time() const override { return heard_.empty() ? sim::kNever : 0.0; }
    std::optional<std::string> next_due(double t) override;
    // Without a valid passcode, once after each login: the link may only receive.
    std::string take_notice() override;
    void station_sent(const sim::Frame& frame, double t) override;

    // The station's own position, for the default filter.
    void station_at(double lat, double lon_east) override {
        have_position_ = true;
        lat_ = lat;
        lon_ = lon_east;
    }

    bool on_the_air() const override { return false; }
    // The next data line heard.
    std::optional<std::string> next_heard();

    bool logged_in() const { return logged_in_; }
    bool can_send() const { return can_send_; }
    std::size_t lines_dropped() const { return dropped_; }

    static constexpr std::size_t kMostWaiting = 256;
    static constexpr std::size_t kLongestLine = 512;

  private:
    void take_line(std::string line);

    relay::Login login_;
    bool have_position_ = false;
    double lat_ = 0, lon_ = 0;
    bool logged_in_ = false;
    bool can_send_ = false;
    bool said_receive_only_ = false;
    std::string partial_;
    bool overlong_ = false;
    std::deque<std::string> heard_;
    std::string outbox_;
    std::size_t dropped_ = 0;
};
