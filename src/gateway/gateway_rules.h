#pragma once
// The rules a gateway between the radio channel and the internet relay
// network follows, as plain functions of a monitor line: what of the air
// goes up to the network and in which form, what of the network may go
// down to the air and in which form. No state and no clock: the tables of
// who was heard where, the duplicate memory and the rate limit are in
// gateway.h.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gate {

// A monitor line split as heard: "SOURCE>DESTINATION,PATH...:information",
// the path entries with their "*" marks and case as they came.
struct Packet {
    std::string source;
    std::string destination;
    std::vector<std::string> path;
    std::string info;
};

// Nothing when the line is no packet: no ">" before the first ":", a source
// or destination that is no call, a path entry that is none, more than 8
// path entries, or a NUL, CR or LF anywhere (the network's lines end at CR
// LF; other bytes below 32 occur in positions carried in the destination).
std::optional<Packet> parse_packet(std::string_view line);

// "SOURCE>DESTINATION,PATH:information".
std::string packet_line(const Packet& packet);

// A call as the network carries it: 1 to 9 letters, digits or "-", with
// at least one letter or digit.
bool network_call(std::string_view call);

// The path entry without its "*" mark, upper-cased.
std::string path_call(std::string_view entry);

// True when one of the path's entries (without "*") is one of `calls`.
bool path_holds(const std::vector<std::string>& path, std::initializer_list<std::string_view> calls);

// True when the path says the packet came through the internet: TCPIP,
// TCPXX or a q construct ("qA" followed by a letter).
bool came_through_network(const std::vector<std::string>& path);

enum class UpVerdict {
    Pass,          // goes up as `line`
    NotPacket,     // no packet (parse_packet said nothing)
    NoGate,        // the path holds TCPIP, TCPXX, NOGATE or RFONLY
    FromNetwork,   // a third-party packet whose inner path holds TCPIP or TCPXX
    Query,         // a generic query ("?")
    Own,           // sent by this station (heard back through a digipeater)
};

struct Up {
    UpVerdict verdict = UpVerdict::NotPacket;
    std::string line;  // for Pass: what goes up, with ",qAR,GATECALL" after the path
    Packet packet;     // for Pass: the packet that goes up (a third-party one's inner packet)
};

// What becomes of a line heard on the air. `own_calls` are this station's
// calls (its MYCALL and the gateway's call).
Up up_line(std::string_view heard, std::string_view gate_call,
           std::initializer_list<std::string_view> own_calls);

// A message in an information field: ":ADDRESSEE:text" with a 9-character
// addressee (blank padded); the addressee without its blanks, upper-cased,
// or nothing when the field is no message or the addressee is no call.
std::optional<std::string> message_addressee(std::string_view info);

// True for the position forms a station reports where it is.
bool is_position_report(std::string_view info);

// "}SOURCE>DESTINATION,TCPIP,GATECALL*:information": a network packet as it
// goes on the air, in third-party form.
std::string third_party_line(const Packet& packet, std::string_view gate_call);

}  // namespace gate
