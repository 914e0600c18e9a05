/*
 * Decides, from the text of a monitor line alone, what may cross between the air and the relay
 * network and in which form. For the way up, up_line splits the line with parse_packet, runs its
 * refusals in order and rebuilds the survivor with packet_line. For the way down,
 * message_addressee, is_position_report and third_party_line each answer one question and leave
 * the combining to the caller. Nothing is remembered between calls.
 */
#include "gateway/gateway_rules.h"

#include <algorithm>
#include <cctype>

#include "base/text.h"

namespace gate {

namespace {

constexpr std::size_t kMostPathEntries = 8;

bool letter_or_digit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// A path entry: a call with or without its "*" mark.
bool path_entry(std::string_view entry) {
    if (!entry.empty() && entry.back() == '*') entry.remove_suffix(1);
    return network_call(entry);
}

// Empty entries are kept: "A,,B" gives "A", "" and "B", and an empty text gives one empty entry.
// The result therefore has at least one element, which parse_packet relies on when it takes
// front(), and a doubled comma makes it refuse the line.
std::vector<std::string> split_entries(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        out.emplace_back(text.substr(start, comma == std::string_view::npos ? text.npos
                                                                             : comma - start));
        if (comma == std::string_view::npos) return out;
        start = comma + 1;
    }
}

}  // namespace

// Looser than ax25::parse_address: "W3ABC-XYZ" passes here, though its suffix is no SSID. "--"
// fails for want of a letter or digit.
bool network_call(std::string_view call) {
    if (call.empty() || call.size() > 9) return false;
    bool any = false;
    for (const char c : call) {
        if (letter_or_digit(c)) {
            any = true;
        } else if (c != '-') {
            return false;
        }
    }
    return any;
}

std::string path_call(std::string_view entry) {
    if (!entry.empty() && entry.back() == '*') entry.remove_suffix(1);
    return text::upper(entry);
}

bool path_holds(const std::vector<std::string>& path,
                std::initializer_list<std::string_view> calls) {
    return std::any_of(path.begin(), path.end(), [&](const std::string& entry) {
        const std::string call = path_call(entry);
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    });
}

bool came_through_network(const std::vector<std::string>& path) {
    if (path_holds(path, {"TCPIP", "TCPXX"})) return true;
    return std::any_of(path.begin(), path.end(), [](const std::string& entry) {
        // Tested on the entry as it came, case and mark included: "qAR" matches, "QAR" and "qAR*"
        // do not.
        return entry.size() == 3 && entry[0] == 'q' && entry[1] == 'A' &&
               std::isalpha(static_cast<unsigned char>(entry[2]));
    });
}

std::optional<Packet> parse_packet(std::string_view line) {
    // The length 3 must be given because the set begins with a NUL; without it the set would end
    // there and be empty.
    if (line.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos)
        return std::nullopt;
    const std::size_t colon = line.find(':');
    const std::size_t gt = line.find('>');
    if (gt == std::string_view::npos || colon == std::string_view::npos || gt > colon)
        return std::nullopt;
    Packet packet;
    packet.source = std::string(line.substr(0, gt));
    std::vector<std::string> parts = split_entries(line.substr(gt + 1, colon - gt - 1));
    packet.destination = parts.front();
    packet.path.assign(parts.begin() + 1, parts.end());
    packet.info = std::string(line.substr(colon + 1));
    if (!network_call(packet.source) || !network_call(packet.destination) ||
        packet.path.size() > kMostPathEntries ||
        !std::all_of(packet.path.begin(), packet.path.end(),
                     [](const std::string& e) { return path_entry(e); }))
        return std::nullopt;
    return packet;
}

std::string packet_line(const Packet& packet) {
    std::string line = packet.source + ">" + packet.destination;
    for (const std::string& entry : packet.path) line += "," + entry;
    return line + ":" + packet.info;
}

Up up_line(std::string_view heard, std::string_view gate_call,
           std::initializer_list<std::string_view> own_calls) {
    Up up;
    std::optional<Packet> packet = parse_packet(heard);
    if (!packet) return up;
    // For a third-party line this is the outer path, the one used on the air; the inner path is
    // tested separately below.
    if (path_holds(packet->path, {"TCPIP", "TCPXX", "NOGATE", "RFONLY"})) {
        up.verdict = UpVerdict::NoGate;
        return up;
    }
    const std::string source = text::upper(packet->source);
    // An exact comparison with an upper-cased source, so own_calls must be in upper case, and
    // "W3ABC" does not cover "W3ABC-9".
    if (std::find(own_calls.begin(), own_calls.end(), source) != own_calls.end()) {
        up.verdict = UpVerdict::Own;
        return up;
    }
    if (packet->info.starts_with('}')) {
        // A third-party packet goes up as the packet it carries, unless that
        // came from the network in the first place.
        std::optional<Packet> inner = parse_packet(std::string_view(packet->info).substr(1));
        // The verdict is still the default NotPacket here.
        if (!inner) return up;
        if (path_holds(inner->path, {"TCPIP", "TCPXX"})) {
            up.verdict = UpVerdict::FromNetwork;
            return up;
        }
        const std::string inner_source = text::upper(inner->source);
        if (std::find(own_calls.begin(), own_calls.end(), inner_source) != own_calls.end()) {
            up.verdict = UpVerdict::Own;
            return up;
        }
        // From here on the carried packet is the one judged, so a query inside a third-party
        // packet is refused too.
        packet = std::move(inner);
    }
    if (packet->info.starts_with('?')) {
        up.verdict = UpVerdict::Query;
        return up;
    }
    up.verdict = UpVerdict::Pass;
    // The q entries go on a copy, so up.packet keeps the path as heard. "W3ABC>APRS,RELAY*:hi"
    // goes up as "W3ABC>APRS,RELAY*,qAR,GATECALL:hi".
    Packet gated = *packet;
    gated.path.emplace_back("qAR");
    gated.path.emplace_back(gate_call);
    up.line = packet_line(gated);
    up.packet = std::move(*packet);
    return up;
}

std::optional<std::string> message_addressee(std::string_view info) {
    // Colon at 0, addressee at 1 to 9, colon at 10: eleven characters even when the text is empty.
    if (info.size() < 11 || info[0] != ':' || info[10] != ':') return std::nullopt;
    std::string addressee = text::upper(text::rtrim(info.substr(1, 9)));
    if (!network_call(addressee)) return std::nullopt;
    return addressee;
}

bool is_position_report(std::string_view info) {
    return !info.empty() && std::string_view("!=/@`'").find(info[0]) != std::string_view::npos;
}

// The packet's own path is dropped. The TCPIP put in its place makes up_line answer FromNetwork
// when a gateway hears this line on the air, which keeps the packet from looping back.
std::string third_party_line(const Packet& packet, std::string_view gate_call) {
    return "}" + packet.source + ">" + packet.destination + ",TCPIP," + std::string(gate_call) +
           "*:" + packet.info;
}

}  // namespace gate
