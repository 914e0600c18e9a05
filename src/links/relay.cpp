/*
 * Turns a relay server's byte stream into whole data lines for the station, and the station's
 * frames into lines for the server. Incoming bytes collect in partial_ until a line feed, pass the
 * comment filter and wait in a bounded queue for next_heard(); outgoing frames gather in outbox_
 * until take_for_device() empties it. greeting() has to run at each login, since it decides
 * whether station_sent() may queue anything and re-arms the receive-only notice.
 */
#include "links/relay.h"

#include <cmath>
#include <cstdio>

#include "base/text.h"
#include "links/frame.h"

namespace relay {

// Folds the upper-cased call, cut at its first '-', into the start value two characters at a time,
// the first into the high byte and the second into the low. "AB" and "ab-7" both give 0x73e2 ^
// 0x4142 = 0x32a0, or 12960.
int passcode(std::string_view call) {
    std::string base = text::upper(call.substr(0, call.find('-')));
    int hash = 0x73e2;
    for (std::size_t i = 0; i < base.size(); i += 2) {
        hash ^= static_cast<unsigned char>(base[i]) << 8;
        if (i + 1 < base.size()) hash ^= static_cast<unsigned char>(base[i + 1]);
    }
    return hash & 0x7fff;
}

bool valid_passcode(std::string_view call, std::string_view pass) {
    // Five digits at most keep value below 100000, so it cannot overflow; "-1" fails on its '-'
    // and so means receive only.
    if (pass.empty() || pass.size() > 5) return false;
    int value = 0;
    for (char c : pass) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return !call.empty() && value == passcode(call);
}

std::string login_line(const Login& login, std::string_view filter) {
    std::string line = "user " + text::upper(login.call) + " pass " +
                       (login.passcode.empty() ? std::string("-1") : login.passcode) +
                       " vers TEKO " + login.version;
    if (!filter.empty()) line += " filter " + std::string(filter);
    return line + "\r\n";
}

std::string range_filter(double lat, double lon_east, int km) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "r/%.2f/%.2f/%d", lat, lon_east, km);
    return buf;
}

}  // namespace relay

std::string RelayChannel::greeting() {
    std::string filter = login_.filter;
    // A filter from the login wins; without one or a known position, the login line has no filter
    // clause.
    if (filter.empty() && have_position_) filter = relay::range_filter(lat_, lon_, 150);
    can_send_ = relay::valid_passcode(login_.call, login_.passcode);
    logged_in_ = true;
    said_receive_only_ = false;
    return relay::login_line(login_, filter);
}

void RelayChannel::from_device(std::string_view bytes) {
    for (char c : bytes) {
        if (c == '\n') {
            if (!overlong_) take_line(std::move(partial_));
            partial_.clear();
            overlong_ = false;
            continue;
        }
        if (c == '\r' || overlong_) continue;
        // A line longer than any packet is dropped whole, never cut in two.
        if (partial_.size() == kLongestLine) {
            // Reached by the 513th character: a line of exactly 512 still passes.
            overlong_ = true;
            partial_.clear();
            ++dropped_;
            continue;
        }
        partial_ += c;
    }
}

void RelayChannel::take_line(std::string line) {
    if (line.empty() || line.compare(0, 1, "#") == 0)
        return;  // the server's comments and keep-alives
    // A full queue gives up its oldest line, so the newest 256 remain.
    if (heard_.size() == kMostWaiting) {
        heard_.pop_front();
        ++dropped_;
    }
    heard_.push_back(std::move(line));
}

std::string RelayChannel::take_for_device() {
    std::string out;
    out.swap(outbox_);
    return out;
}

std::optional<std::string> RelayChannel::next_heard() {
    if (heard_.empty()) return std::nullopt;
    std::string line = std::move(heard_.front());
    heard_.pop_front();
    return line;
}

std::optional<std::string> RelayChannel::next_due(double) { return next_heard(); }

std::string RelayChannel::take_notice() {
    if (can_send_ || !logged_in_ || said_receive_only_) return {};
    // Once after each login: a notice for the operator, not a line heard.
    said_receive_only_ = true;
    return "*** relay network: receive only, no valid passcode for " + text::upper(login_.call);
}

void RelayChannel::station_sent(const sim::Frame& frame, double) {
    if (!can_send_) return;
    // What goes up must be one line: a CR or LF inside would start another.
    std::string info = frame.info;
    for (char& c : info)
        if (c == '\r' || c == '\n') c = ' ';
    // The server takes packets from the call that logged in.
    outbox_ += text::upper(login_.call) + ">" + frame.destination + ",TCPIP*:" + info + "\r\n";
}
