/*
 * Translates between the lines of the PORTS file and a PortBackends. Text in memory and the file
 * on disk are split into lines separately, but both go through parse_ports_line(), so they follow
 * the same rules; ports_file_lines() goes the other way. A key given twice keeps its last value.
 */
#include "links/port_devices.h"

#include <algorithm>

#include "base/text.h"

namespace {

// Keys match in any case while the backend keeps its own: "com2: /dev/ttyUSB1" sets com2 to
// "/dev/ttyUSB1". A key with nothing after it sets an empty backend.
void parse_ports_line(PortBackends& b, std::string_view raw) {
    const std::string line = text::trim(raw);
    if (line.empty() || line[0] == '#') return;
    const std::string name = text::upper(text::left(line, 5));
    // substr() throws when it starts past the end, so the start is held to the length of a shorter
    // line.
    const std::string backend =
        text::trim(std::string_view(line).substr(std::min<std::size_t>(5, line.size())));
    if (name == "COM1:") b.com1 = backend;
    if (name == "COM2:") b.com2 = backend;
    if (text::upper(text::left(line, 4)) == "WEB:")
        b.web = text::trim(std::string_view(line).substr(4));
    if (text::upper(text::left(line, 8)) == "GATEWAY:")
        b.gateway = text::trim(std::string_view(line).substr(8));
}

}  // namespace

PortBackends parse_ports_file(std::string_view text) {
    PortBackends b;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its line end; start then passes the end of the text and the loop
        // stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        start = end + 1;
        parse_ports_line(b, raw);
    }
    return b;
}

// `notice` is written only when there is trouble and otherwise keeps what the caller put in it. A
// missing file is no trouble: all backends stay empty.
PortBackends read_ports_file(FileSystem& files, std::string& notice) {
    PortBackends b;
    constexpr int kChannel = 1;
    const std::string name = std::string("\\") + kPortsFileName;
    const int opened = files.open(name, OpenMode::Input, kChannel);
    if (opened == fserr::FileNotFound) return b;
    if (opened != 0) {
        const std::string why = files.failure_reason();
        notice = std::string(kPortsFileName) + " cannot be read (" +
                 (why.empty() ? "error " + std::to_string(opened) : why) +
                 "): COM1: and COM2: stand for no device";
        return b;
    }
    int overlong = 0;
    std::string line;
    int code = 0;
    // Any code but 0 ends the loop; the normal one is InputPastEnd, told from a disk failure
    // below.
    while ((code = files.read_line(kChannel, line)) == 0) {
        // No backend is that long: the line is none, the lines after it are.
        if (files.cut(kChannel) || line.size() > kMaxPortsLine) {
            ++overlong;
            continue;
        }
        parse_ports_line(b, line);
    }
    files.close(kChannel);
    // A disk failure takes the place of the count of overlong lines. The lines read before it
    // still count.
    if (code != fserr::InputPastEnd)
        notice = std::string(kPortsFileName) + ": the disk failed while it was read (error " +
                 std::to_string(code) + ")";
    else if (overlong > 0)
        notice = std::string(kPortsFileName) + ": " + std::to_string(overlong) +
                 (overlong == 1 ? " line" : " lines") + " longer than " +
                 std::to_string(kMaxPortsLine) + " characters skipped";
    return b;
}

// Empty backends get no line and so read back as empty. Comments and unknown lines are not kept in
// PortBackends, so they do not appear here.
std::vector<std::string> ports_file_lines(const PortBackends& b) {
    std::vector<std::string> lines;
    if (!b.com1.empty()) lines.push_back("COM1: " + b.com1);
    if (!b.com2.empty()) lines.push_back("COM2: " + b.com2);
    if (!b.web.empty()) lines.push_back("WEB: " + b.web);
    if (!b.gateway.empty()) lines.push_back("GATEWAY: " + b.gateway);
    return lines;
}
