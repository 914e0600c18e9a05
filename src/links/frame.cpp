/*
 * Converts frames to and from monitor-line text and takes apart the calls, paths and messages
 * found in them. parse_monitor_line cuts the header at its punctuation and leaves the address list
 * to split_path; calls are not checked there, which is what valid_call is for. parse_message works
 * on the information field alone and accepts two layouts.
 */
#include "links/frame.h"

#include <cctype>

#include "base/text.h"

namespace sim {

std::string monitor_line(const Frame& frame, bool show_path) {
    std::string line = frame.source + ">" + frame.destination;
    if (show_path) {
        for (const auto& digi : frame.path) line += "," + digi;
    }
    line += ":";
    line += frame.info;
    return line;
}

std::optional<Frame> parse_monitor_line(std::string_view line) {
    const auto gt = line.find('>');
    const auto colon = line.find(':');
    if (gt == std::string_view::npos || colon == std::string_view::npos || colon < gt) {
        return std::nullopt;
    }
    Frame f;
    f.source = std::string(line.substr(0, gt));
    // split_path upper-cases, so destination and path come out in upper case while the source
    // keeps its own. A header with nothing after ">" yields no parts and is refused.
    std::vector<std::string> parts = split_path(line.substr(gt + 1, colon - gt - 1));
    if (parts.empty()) return std::nullopt;
    f.destination = parts.front();
    f.path.assign(parts.begin() + 1, parts.end());
    f.info = std::string(line.substr(colon + 1));
    return f;
}

std::vector<std::string> split_path(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) out.push_back(text::upper(current));
        current.clear();
    };
    for (char c : text) {
        if (c == ',' || c == ' ') {
            flush();
        } else {
            current += c;
        }
    }
    // The last call has no separator after it to flush it.
    flush();
    return out;
}

bool valid_call(std::string_view call) {
    const auto dash = call.find('-');
    const std::string_view base = call.substr(0, dash);
    if (base.empty() || base.size() > 6) return false;
    for (char c : base) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    if (dash == std::string_view::npos) return true;
    const std::string_view ssid = call.substr(dash + 1);
    if (ssid.empty() || ssid.size() > 2) return false;
    int value = 0;
    for (char c : ssid) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    return value <= 15;
}

std::optional<MessageParts> parse_message(std::string_view info) {
    const bool todays = info.size() >= 11 && info[0] == ':' && info[10] == ':';
    // Dropping the leading colon puts the second one at index 9, where the older form has its only
    // one, so one test serves both.
    if (todays) info.remove_prefix(1);
    if (info.size() < 10 || info[9] != ':') return std::nullopt;
    MessageParts m;
    m.todays = todays;
    if (todays) {
        m.addressee = text::upper(text::rtrim(info.substr(0, 9)));
        std::string_view body = info.substr(10);
        const std::size_t brace = body.rfind('{');
        // "hi{12" gives text "hi" and number "12". With nothing or more than five characters after
        // the brace, the brace stays in the text.
        if (brace != std::string_view::npos && body.size() - brace - 1 >= 1 &&
            body.size() - brace - 1 <= 5) {
            m.number = std::string(body.substr(brace + 1));
            body = body.substr(0, brace);
        }
        m.text = std::string(body);
        return m;
    }
    m.addressee = text::upper(text::rtrim(info.substr(0, 9)));
    std::string_view body = info.substr(10);
    // Only a brace exactly one character before the end counts: "hi{7" gives number "7", while
    // "hi{12" stays whole as text.
    if (body.size() >= 2 && body[body.size() - 2] == '{') {
        m.number = std::string(body.substr(body.size() - 1));
        body.remove_suffix(2);
    }
    m.text = std::string(body);
    return m;
}

std::string message_info(std::string_view addressee, std::string_view text) {
    return text::pad(addressee, 9) + ":" + std::string(text);
}

}  // namespace sim
