/*
 * Keeps a gateway logged in to a relay server over a port and passes lines both ways. Received
 * bytes run through the RelayChannel, which splits and filters them, while outgoing lines are
 * written straight to the port, past the channel's outbox. The login is sent from open() and again
 * on a Back event, so the owner has to keep calling take_event() for a returned connection to be
 * logged in.
 */
#include "links/relay_link.h"

#include "base/text.h"
#include "links/frame.h"

RelayLink::RelayLink(std::unique_ptr<SerialPort> port, relay::Login login)
    : port_(std::move(port)), channel_(login), login_call_(text::upper(login.call)) {}

void RelayLink::log_in() {
    // greeting() also settles can_send(), before the server has answered anything.
    const std::string greeting = channel_.greeting();
    port_->write(greeting);
}

int RelayLink::open() {
    const int code = port_->open("", kReceiveBuffer);
    if (code == 0) log_in();
    return code;
}

std::optional<std::string> RelayLink::next_line() {
    for (;;) {
        // Empties the port first, then hands out one line; the others stay queued in the channel
        // for later calls.
        const int waiting = port_->bytes_waiting();
        if (waiting <= 0) break;
        channel_.from_device(port_->read(waiting));
    }
    return channel_.next_heard();
}

bool RelayLink::send(std::string_view line) {
    if (!port_->is_open() || !channel_.can_send()) return false;
    // One line: a CR or LF inside would start another.
    std::string out(line);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    out += "\r\n";
    return port_->write(out) == 0;
}

PortEvent RelayLink::take_event() {
    const PortEvent e = port_->take_event();
    // Back again: the server knows nothing of the last session.
    if (e == PortEvent::Back) log_in();
    return e;
}

namespace relay {

bool parse_server(std::string_view where, bool call_needed, std::string& server, Login& login,
                  std::string& why) {
    const std::string usage = call_needed
                                  ? "give net:HOST[:PORT],call=CALL[,pass=N][,filter=TEXT]"
                                  : "give net:HOST[:PORT][,call=CALL][,pass=N][,filter=TEXT]";
    const auto comma = where.find(',');
    server = text::trim(where.substr(0, comma));
    login.version = TEKO_VERSION;
    std::string_view rest = comma == std::string_view::npos ? "" : where.substr(comma + 1);
    while (!rest.empty()) {
        const auto next = rest.find(',');
        const std::string item = text::trim(rest.substr(0, next));
        rest = next == std::string_view::npos ? "" : rest.substr(next + 1);
        const auto eq = item.find('=');
        const std::string key = text::upper(item.substr(0, eq));
        // An item without '=', or with nothing after it, gives an empty value and is refused
        // below. Only the first '=' splits, so a value may contain more.
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        if (key == "CALL" && !value.empty()) {
            login.call = text::upper(value);
        } else if (key == "PASS" && !value.empty()) {
            login.passcode = value;
        } else if (key == "FILTER" && !value.empty()) {
            login.filter = value;
        } else {
            // The item is not repeated: it may hold the passcode.
            why = usage;
            return false;
        }
    }
    if (server.empty() || (call_needed && login.call.empty()) ||
        (!login.call.empty() && !sim::valid_call(login.call))) {
        why = usage;
        return false;
    }
    // "host" becomes "host:14580" and "[::1]" becomes "[::1]:14580", while "[::1]:5000" stays as
    // it is. back() needs the check for an empty server above.
    if (server.find(':') == std::string::npos || server.back() == ']')
        server += ":" + std::to_string(kDefaultPort);
    return true;
}

}  // namespace relay
