#pragma once
// One packet on the simulated channel and its monitor-line form, the way a
// TNC in monitor mode prints it: "SRC>DST,DIGI1*,DIGI2:info". A "*" follows
// each digipeater that has repeated the packet.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Frame {
    std::string source;
    std::string destination;
    std::vector<std::string> path;  // digipeater calls, "*" kept on repeated ones
    std::string info;
};

// "SRC>DST,DIGI1*,DIGI2:info". With show_path false the path is left out
// (a TNC with its digipeater display off prints only source and destination).
std::string monitor_line(const Frame& frame, bool show_path = true);

// The header split at the first ">" and the first ":" after it; nothing when
// the line has no ">" before a ":". The source keeps whatever it was written as.
std::optional<Frame> parse_monitor_line(std::string_view line);

// A digipeater path as typed to a TNC ("RELAY,WIDE" or "RELAY WIDE"),
// split into calls, upper-cased. Empty entries are dropped.
std::vector<std::string> split_path(std::string_view text);

// An AX.25 address the way a TNC accepts it: 1 to 6 letters or digits,
// optionally "-" and an SSID from 0 to 15.
bool valid_call(std::string_view call);

// A one-line message in an information field: a 9-character addressee
// (blank padded), ":", the text, optionally "{" and a one-character number;
// or today's form, ":" before the addressee and an ID of 1 to 5 letters and
// digits after the last "{".
struct MessageParts {
    std::string addressee;  // trailing blanks removed, upper case
    std::string text;       // without the "{n" ending
    std::string number;     // the character (today's form: the ID) after "{", or empty
    bool todays = false;    // in today's form
};
std::optional<MessageParts> parse_message(std::string_view info);
// "ADDRESSEE:text", the addressee padded or cut to 9 characters.
std::string message_info(std::string_view addressee, std::string_view text);

}  // namespace sim
