/*
 * Puts a simulated text TNC, or a framed port over a timed link, behind the switchable port that
 * the harness uses as COM1:. On a link no thread delivers the bytes: each bytes_waiting or read
 * call first moves in what the fake clock has made due. What the station sends is read back from
 * the same device, through the raw pointers kept when ownership moved into the port.
 */
#include "support/port_kinds.h"

#include "base/text.h"
#include "links/ax25.h"
#include "links/frame.h"
#include "links/kiss.h"
#include "links/kiss_port.h"
#include "links/reconnecting_port.h"
#include "links/relay.h"
#include "sim/capture.h"

const char* port_kind_name(PortKind kind) {
    switch (kind) {
        case PortKind::Text:
            return "text TNC";
        case PortKind::Kiss:
            return "KISS TNC";
        case PortKind::Relay:
            return "relay network";
    }
    return "?";
}

// A line that does not parse or cannot be encoded gives an empty string, not an error.
std::string kiss_bytes(const std::string& monitor_line) {
    const auto frame = sim::parse_monitor_line(monitor_line);
    const auto bytes = frame ? ax25::encode_ui_frame(*frame) : std::nullopt;
    return bytes ? kiss::data_frame(*bytes) : std::string();
}

int TimedLink::open(std::string_view params, int receive_buffer) {
    const int code = FakeSerialPort::open(params, receive_buffer);
    // A successful opening restarts the time count. Entries already delivered are gone, while
    // those still queued are timed from the new opening.
    if (code == 0) {
        opened_at_ = clock_.seconds();
        opened_ = true;
    }
    return code;
}

void TimedLink::at(float after, std::string bytes) { due_.emplace_back(after, std::move(bytes)); }

void TimedLink::deliver() {
    if (!opened_ || !is_open()) return;
    const float t = clock_.seconds() - opened_at_;
    // The queue is in the order of the at() calls, not sorted by time, so the whole of it is
    // walked. With entries for 5 s and then 2 s, a first poll at 6 s delivers the 5 s entry first.
    for (auto it = due_.begin(); it != due_.end();) {
        if (it->first <= t) {
            receive(it->second);
            it = due_.erase(it);
        } else {
            ++it;
        }
    }
}

int TimedLink::bytes_waiting() {
    deliver();
    return FakeSerialPort::bytes_waiting();
}

std::string TimedLink::read(int n) {
    deliver();
    return FakeSerialPort::read(n);
}

namespace {

constexpr const char* kCall = "N0TKO";

}  // namespace

PortKindStation::PortKindStation(PortKind k, const std::vector<TimedLine>& lines,
                                 const std::string& relay_pass)
    : kind(k) {
    HarnessOptions options;
    options.com1 = &port_;
    h_ = std::make_unique<Harness>(options);
    // The devices below run on the harness's clock, so the harness has to be built before them;
    // until replace() the port holds its UnavailablePort.
    Clock& clock = h_->clock;
    if (kind == PortKind::Text) {
        std::vector<sim::CaptureEntry> entries;
        for (const auto& l : lines) entries.push_back({l.time, l.line});
        auto port = std::make_unique<SimSerialPort>(
            std::make_unique<sim::TncSimulator>(
                std::make_unique<sim::CaptureSource>(std::move(entries), false)),
            [&clock] { return static_cast<double>(clock.seconds()); });
        text_ = port.get();
        port_.replace(std::move(port));
    } else {
        auto link = std::make_unique<TimedLink>(clock);
        link_ = link.get();
        std::unique_ptr<FramedTncPort> framed;
        if (kind == PortKind::Kiss) {
            framed = std::make_unique<KissSerialPort>(std::move(link), std::string());
        } else {
            relay::Login login;
            login.call = kCall;
            login.passcode =
                relay_pass == "valid" ? std::to_string(relay::passcode(kCall)) : relay_pass;
            login.version = "test";
            // Queued before the heard lines, so that it arrives ahead of a line that is also timed
            // at 0.
            link_->at(0, "# test server\r\n");
            framed = std::make_unique<FramedTncPort>(std::move(link), std::string(),
                                                     std::make_unique<RelayChannel>(login), 8192);
        }
        framed_ = framed.get();
        port_.replace(std::make_unique<ReconnectingPort>(std::move(framed), clock));
        link_sends(lines);
    }
    Settings& s = h_->settings();
    s.MyCall = kCall;
    s.TncPresent = kTrue;
    s.TncPort = "COM1:";
    h_->program().tables.PositList[0] =
        text::pad(text::pad(kCall, 9) + " 000000 z000000/3900.00N/07630.00W/", kPositWidth);
}

void PortKindStation::link_sends(const std::vector<TimedLine>& lines) {
    for (const auto& l : lines)
        link_->at(l.time, kind == PortKind::Relay ? l.line + "\r\n" : kiss_bytes(l.line));
}

std::vector<std::string> PortKindStation::sent() {
    std::vector<std::string> out;
    if (text_) {
        for (const auto& f : text_->tnc().sent_frames()) out.push_back(sim::monitor_line(f));
        return out;
    }
    const std::string& written = link_->written();
    if (kind == PortKind::Kiss) {
        // A new receiver decodes all the bytes in written() on each call, so frames returned
        // earlier come back again; frames that do not decode are left out.
        kiss::Receiver receiver;
        receiver.feed(written);
        while (receiver.has_frame()) {
            if (const auto d = ax25::decode_frame(receiver.pop()))
                out.push_back(ax25::monitor_line(*d));
        }
        return out;
    }
    // After the login line, one line for each packet that went up.
    std::size_t from = written.find("\r\n");
    // Each turn takes the text between two line ends: "login", "A" and "B", each ended by CR LF,
    // give A and B. A last line still without its CR LF is left out.
    while (from != std::string::npos) {
        const std::size_t next = written.find("\r\n", from + 2);
        if (next == std::string::npos) break;
        out.push_back(written.substr(from + 2, next - from - 2));
        from = next;
    }
    return out;
}

bool PortKindStation::lists(const std::string& call) {
    // Compared at the full nine columns, so that N0TKO does not match a record for N0TKO-1.
    const std::string key = text::pad(call, 9);
    for (const auto& record : h_->program().tables.LatestList)
        if (record.compare(0, 9, key) == 0) return true;
    return false;
}
