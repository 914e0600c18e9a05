#include "links/port_devices.h"

#include <algorithm>

#include "base/text.h"

PortBackends parse_ports_file(std::string_view text) {
    PortBackends b;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string line = text::trim(raw);
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const std::string name = text::upper(text::left(line, 5));
        const std::string backend =
            text::trim(std::string_view(line).substr(std::min<std::size_t>(5, line.size())));
        if (name == "COM1:") b.com1 = backend;
        if (name == "COM2:") b.com2 = backend;
        if (text::upper(text::left(line, 4)) == "WEB:")
            b.web = text::trim(std::string_view(line).substr(4));
        if (text::upper(text::left(line, 8)) == "GATEWAY:")
            b.gateway = text::trim(std::string_view(line).substr(8));
    }
    return b;
}

std::vector<std::string> ports_file_lines(const PortBackends& b) {
    std::vector<std::string> lines;
    if (!b.com1.empty()) lines.push_back("COM1: " + b.com1);
    if (!b.com2.empty()) lines.push_back("COM2: " + b.com2);
    if (!b.web.empty()) lines.push_back("WEB: " + b.web);
    if (!b.gateway.empty()) lines.push_back("GATEWAY: " + b.gateway);
    return lines;
}
