/*
 * Converts between AX.25 frame bytes and the text form of a frame. Both directions go through
 * Address: decode_frame reads addresses with decode_address and prints them with address_text,
 * while encode_ui_frame parses text with parse_address and packs it with encode_address. The
 * extension bit in the seventh byte of an address is what ends the header, so it must be set on
 * the final address and no other. monitor_line then turns a decoded frame into one printable line.
 */
#include "links/ax25.h"

#include "base/text.h"

namespace ax25 {

namespace {

// Upper case only: parse_address raises its text before asking, while decode_address refuses a
// lower-case letter found in a frame.
bool call_character(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::optional<Address> parse_address(std::string_view text) {
    Address a;
    if (!text.empty() && text.back() == '*') {
        a.repeated = true;
        text.remove_suffix(1);
    }
    const std::string upper = text::upper(text);
    const std::string_view s(upper);
    const auto dash = s.find('-');
    const std::string_view call = s.substr(0, dash);
    if (call.empty() || call.size() > 6) return std::nullopt;
    for (char c : call) {
        if (!call_character(c)) return std::nullopt;
    }
    a.call = std::string(call);
    if (dash == std::string_view::npos) return a;
    const std::string_view ssid = s.substr(dash + 1);
    // Two digits at most keep the value below 100, so the sum cannot overflow before the range
    // check. "-07" reads as 7, and "-0" is the same address as no suffix.
    if (ssid.empty() || ssid.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : ssid) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 15) return std::nullopt;
    a.ssid = value;
    return a;
}

std::string address_text(const Address& a, bool with_mark) {
    std::string s = a.call;
    if (a.ssid != 0) s += "-" + std::to_string(a.ssid);
    if (with_mark && a.repeated) s += "*";
    return s;
}

std::string encode_address(const Address& a, bool last) {
    std::string out(7, '\0');
    for (std::size_t i = 0; i < 6; ++i) {
        const char c = i < a.call.size() ? a.call[i] : ' ';
        // The shift leaves bit 0 clear, as decode_address demands: "A", 0x41, becomes 0x82.
        out[i] = static_cast<char>(static_cast<unsigned char>(c) << 1);
    }
    // SSID 9 gives 0x60 | 0x12 = 0x72; with the repeated bit 0xF2, and as the last address 0xF3.
    unsigned ssid_byte = 0x60u | (static_cast<unsigned>(a.ssid & 0x0F) << 1);
    if (a.repeated) ssid_byte |= 0x80u;
    if (last) ssid_byte |= 0x01u;
    out[6] = static_cast<char>(ssid_byte);
    return out;
}

std::optional<Address> decode_address(std::string_view seven, bool& last) {
    if (seven.size() < 7) return std::nullopt;
    Address a;
    bool blank_seen = false;
    for (std::size_t i = 0; i < 6; ++i) {
        const auto byte = static_cast<unsigned char>(seven[i]);
        // The low bit of a character byte is never set; one that is set
        // means an address ended early (a frame from a broken sender).
        if ((byte & 1u) != 0) return std::nullopt;
        const char c = static_cast<char>(byte >> 1);
        // Blanks may only pad the end. A character after a blank is refused, and six blanks leave
        // an empty call, refused below.
        if (c == ' ') {
            blank_seen = true;
            continue;
        }
        if (blank_seen || !call_character(c)) return std::nullopt;
        a.call += c;
    }
    if (a.call.empty()) return std::nullopt;
    const auto ssid_byte = static_cast<unsigned char>(seven[6]);
    a.ssid = (ssid_byte >> 1) & 0x0F;
    a.repeated = (ssid_byte & 0x80u) != 0;
    last = (ssid_byte & 0x01u) != 0;
    return a;
}

std::optional<Decoded> decode_frame(std::string_view bytes, std::string* why) {
    auto refuse = [&](const char* reason) -> std::optional<Decoded> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // Destination and source, then the control byte.
    if (bytes.size() < 15) return refuse("frame too short");
    Decoded d;
    std::vector<Address> addresses;
    std::size_t at = 0;
    bool last = false;
    while (!last) {
        // Checked before another address is read, so a header without an extension bit stops after
        // ten addresses.
        if (addresses.size() == 2 + kMaxDigipeaters) return refuse("more than 8 digipeaters");
        if (bytes.size() < at + 7) return refuse("frame too short");
        auto a = decode_address(bytes.substr(at, 7), last);
        if (!a) return refuse("bad address");
        addresses.push_back(std::move(*a));
        at += 7;
        // Guarantees the source that addresses[1] reads further down.
        if (last && addresses.size() < 2) return refuse("no source address");
    }
    if (at >= bytes.size()) return refuse("no control byte");
    d.control = static_cast<unsigned char>(bytes[at++]);
    // I frames (bit 0 clear) and UI frames carry a PID byte.
    const bool has_pid = (d.control & 0x01u) == 0 || (d.control & 0xEFu) == kControlUi;
    // The mask 0xEF clears the poll/final bit, so 0x13 counts as UI like 0x03. Other frames, such
    // as supervisory ones, keep pid at -1.
    if (has_pid) {
        if (at >= bytes.size()) return refuse("no PID byte");
        d.pid = static_cast<unsigned char>(bytes[at++]);
    }
    // at is never beyond the end here, so the subtraction cannot wrap; an empty information field
    // passes.
    if (bytes.size() - at > kMaxInfo) return refuse("information field too long");
    // Printed without a mark, because the top bit of these two addresses is the command/response
    // bit.
    d.frame.destination = address_text(addresses[0]);
    d.frame.source = address_text(addresses[1]);
    // Zero can stand for "none" because digipeaters start at index 2. With RELAY and WIDE repeated
    // and TRACE not, the path becomes "RELAY", "WIDE*", "TRACE": one mark covers those before it.
    std::size_t last_repeated = 0;
    for (std::size_t i = 2; i < addresses.size(); ++i) {
        if (addresses[i].repeated) last_repeated = i;
    }
    for (std::size_t i = 2; i < addresses.size(); ++i) {
        d.frame.path.push_back(address_text(addresses[i]) + (i == last_repeated ? "*" : ""));
    }
    d.frame.info = std::string(bytes.substr(at));
    // The extension bit of a UI frame with a poll/final bit is still a UI frame.
    if ((d.control & 0xEFu) == kControlUi) d.control = kControlUi;
    return d;
}

std::optional<std::string> encode_ui_frame(const sim::Frame& frame) {
    if (frame.path.size() > static_cast<std::size_t>(kMaxDigipeaters)) return std::nullopt;
    std::vector<Address> addresses;
    for (const std::string* text : {&frame.destination, &frame.source}) {
        auto a = parse_address(*text);
        if (!a) return std::nullopt;
        // A "*" written after the source or destination must not end up as a command/response bit.
        a->repeated = false;
        addresses.push_back(std::move(*a));
    }
    // Command frame: C bit set in the destination, clear in the source.
    addresses[0].repeated = true;
    for (const std::string& digi : frame.path) {
        auto a = parse_address(digi);
        if (!a) return std::nullopt;
        addresses.push_back(std::move(*a));
    }
    std::string out;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        // With an empty path the source is the last address and carries the extension bit.
        out += encode_address(addresses[i], i + 1 == addresses.size());
    }
    out += static_cast<char>(kControlUi);
    out += static_cast<char>(kPidNoLayer3);
    // A longer field is cut to kMaxInfo here, whereas decode_frame refuses it.
    out += frame.info.substr(0, kMaxInfo);
    return out;
}

std::string monitor_line(const Decoded& d) {
    std::string info = d.frame.info;
    while (!info.empty() && (info.back() == '\r' || info.back() == '\n')) info.pop_back();
    // Runs after the trimming, or trailing line ends would turn into blanks: "a\rb\r\n" becomes "a
    // b".
    for (char& c : info) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    sim::Frame shown = d.frame;
    shown.info = std::move(info);
    return sim::monitor_line(shown);
}

}  // namespace ax25
