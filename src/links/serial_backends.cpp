/*
 * Turns a backend text into a port, choosing by its prefix and building in layers: a byte
 * connection, KISS or relay framing where asked for, and a reconnecting wrapper outermost when a
 * clock is given. Registered schemes are tried first, then gpsd:, then the device prefixes, and
 * any other text is taken as a serial device path. A text refused here yields an UnavailablePort
 * with an explanation, whereas the gateway link reports failure as null and a reason.
 */
#include "links/serial_backends.h"

#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "links/frame.h"
#include "links/gpsd_port.h"
#include "links/kiss_port.h"
#include "links/reconnecting_port.h"
#include "links/relay.h"
#include "links/relay_link.h"
#include "platform/posix/serial_device.h"

namespace {

// A plain prefix test in any case: nothing checks what follows the scheme, so a scheme that needs
// a separator has to include it, as "tcp:" does.
bool starts_with_word(std::string_view backend, std::string_view scheme) {
    return backend.size() >= scheme.size() &&
           text::upper(backend.substr(0, scheme.size())) == text::upper(scheme);
}

// "HOST:PORT", "[::1]:PORT".
std::unique_ptr<SerialPort> make_tcp_port(std::string_view where) {
    // The last colon splits, so those inside brackets stay with the host: "[::1]:8001" gives host
    // "::1" and port "8001". Without a colon the port is empty.
    const auto colon = where.rfind(':');
    std::string_view host = colon == std::string_view::npos ? where : where.substr(0, colon);
    const std::string_view port =
        colon == std::string_view::npos ? std::string_view() : where.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    return std::make_unique<TcpSerialPort>(std::string(host), std::string(port));
}

// "DEVICE[,speed=N]": the serial line of a KISS TNC, at its own speed when given.
std::unique_ptr<SerialPort> make_kiss_port(std::string_view where) {
    const auto comma = where.find(',');
    const std::string device = text::trim(where.substr(0, comma));
    std::string params;
    if (comma != std::string_view::npos) {
        const std::string option = text::trim(where.substr(comma + 1));
        // The size test refuses "speed=" with no value. "speed=9600" becomes the parameters
        // "9600,N,8,1"; with no option they stay empty.
        if (text::upper(option.substr(0, 6)) != "SPEED=" || option.size() == 6) {
            return std::make_unique<UnavailablePort>("kiss:" + std::string(where) +
                                                     ": give kiss:DEVICE or kiss:DEVICE,speed=N");
        }
        params = option.substr(6) + ",N,8,1";
    }
    if (device.empty()) return std::make_unique<UnavailablePort>("kiss: give kiss:DEVICE");
    return std::make_unique<KissSerialPort>(std::make_unique<TermiosSerialPort>(device), params);
}

// "HOST[:PORT],call=CALL[,pass=N][,filter=TEXT]": a server of the relay network.
std::unique_ptr<SerialPort> make_relay_port(std::string_view where) {
    std::string server, why;
    relay::Login login;
    // The call is required here because this path has no station call to fall back on. On success
    // server always carries a port, so make_tcp_port() can split it.
    if (!relay::parse_server(where, true, server, login, why))
        return std::make_unique<UnavailablePort>("net: " + why);
    return std::make_unique<FramedTncPort>(make_tcp_port(server), std::string(),
                                           std::make_unique<RelayChannel>(login), 8192);
}

// Ports whose device can go away come back by themselves, given a clock.
std::unique_ptr<SerialPort> reconnecting(std::unique_ptr<SerialPort> port, Clock* clock) {
    if (!clock) return port;
    return std::make_unique<ReconnectingPort>(std::move(port), *clock);
}

// The maker receives the whole trimmed text, scheme included, and has to strip the prefix itself.
struct RegisteredBackend {
    std::string scheme;
    SerialBackendMaker make;
};

std::vector<RegisteredBackend>& registered_backends() {
    // Built on first use, so a backend can be registered during static initialisation of another
    // source file without depending on the order of the two.
    static std::vector<RegisteredBackend> backends;
    return backends;
}

std::unique_ptr<SerialPort> make_device_port(const std::string& name) {
    if (starts_with_word(name, "tcp:")) return make_tcp_port(std::string_view(name).substr(4));
    if (starts_with_word(name, "kiss-tcp:")) {
        return std::make_unique<KissSerialPort>(make_tcp_port(std::string_view(name).substr(9)),
                                                std::string());
    }
    if (starts_with_word(name, "kiss:")) return make_kiss_port(std::string_view(name).substr(5));
    if (starts_with_word(name, "net:")) return make_relay_port(std::string_view(name).substr(4));
    return std::make_unique<TermiosSerialPort>(name);
}

}  // namespace

std::unique_ptr<SerialPort> make_serial_port(std::string_view backend, Clock* clock) {
    const std::string name = text::trim(backend);
    if (name.empty() || text::upper(name) == "NONE") return std::make_unique<UnavailablePort>();
    // The first match in order of registration wins, so where one scheme begins another, the
    // longer one must be registered first.
    for (const RegisteredBackend& r : registered_backends()) {
        if (starts_with_word(name, r.scheme)) return r.make(name, clock);
    }
    // Sensor devices: gpsd, and the simulated receiver, weather station and DF unit.
    if (starts_with_word(name, "gpsd:")) {
        // This port is returned as it is, without the reconnecting wrapper. With no colon, the
        // port text passed on is empty.
        const std::string where = name.substr(5);
        const auto colon = where.rfind(':');
        return colon == std::string::npos
                   ? std::make_unique<GpsdPort>(where, "")
                   : std::make_unique<GpsdPort>(where.substr(0, colon), where.substr(colon + 1));
    }
    return reconnecting(make_device_port(name), clock);
}

void register_serial_backend(std::string scheme, SerialBackendMaker make) {
    for (RegisteredBackend& r : registered_backends()) {
        if (text::upper(r.scheme) == text::upper(scheme)) {
            // The new maker takes over the old entry's place, so the order in which schemes are
            // tried does not change.
            r.make = std::move(make);
            return;
        }
    }
    registered_backends().push_back({std::move(scheme), std::move(make)});
}

std::unique_ptr<GatewayLink> make_gateway_link(std::string_view backend, std::string_view own_call,
                                               Clock& clock, std::string& why) {
    const std::string name = text::trim(backend);
    if (!starts_with_word(name, "net:")) {
        why = "the gateway needs a server of the relay network: "
              "--gateway net:HOST[:PORT][,call=CALL],pass=N[,filter=TEXT]";
        return nullptr;
    }
    std::string server;
    relay::Login login;
    if (!relay::parse_server(std::string_view(name).substr(4), false, server, login, why)) {
        why = "--gateway: " + why;
        return nullptr;
    }
    if (login.call.empty()) login.call = text::upper(text::trim(own_call));
    // parse_server() lets a missing call through here, so the station's own call, filled in just
    // above, is checked for the first time.
    if (!sim::valid_call(login.call)) {
        why = "--gateway: the station's call is not set; give call=CALL";
        return nullptr;
    }
    // The clock is a reference, so the port is always wrapped; RelayLink needs a port that comes
    // back to log in again.
    return std::make_unique<RelayLink>(reconnecting(make_tcp_port(server), &clock), login);
}
