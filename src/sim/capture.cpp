/*
 * Reads recorded traffic into timed entries and plays them back as if a TNC were printing them.
 * Loading a file hands its content to the parser, which gives entries in time order; CaptureSource
 * then walks through them by index, adding an offset that grows with each loop. Sources of played
 * lines are remembered, and a numbered message sent to one of them queues an acknowledgement. A
 * caller asks next_time when something is due and calls next_due, which gives one line per call,
 * until it returns nothing.
 */
#include "sim/capture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/text.h"

namespace sim {

namespace {

// Lines of a capture are cut here; a TNC never prints anything this long.
constexpr std::size_t kMaxTextLength = 1024;
// How long the TNC pauses between the end of a capture and its next pass.
constexpr double kLoopGap = 10.0;
constexpr double kReplyDelay = 4.0;
// Once the list is full, stations heard later are not added, and messages to them get no
// acknowledgement.
constexpr std::size_t kMaxHeard = 256;
constexpr std::size_t kMaxReplies = 64;

// The copy gives strtod the terminating zero that a string_view lacks. The whole text must be a
// number, so "12x" is refused, as are negative values, "inf" and "nan".
bool parse_seconds(std::string_view s, double& out) {
    const std::string copy(text::trim(s));
    if (copy.empty()) return false;
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(out) && out >= 0;
}

}  // namespace

bool parse_capture(std::string_view content, std::vector<CaptureEntry>& entries,
                   std::string& error) {
    entries.clear();
    double last = 0;
    int number = 0;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(start, end - start);
        start = end + 1;
        // Comments and empty lines count too, so that the number in an error message matches the
        // file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const auto tab = line.find('\t');
        double t = 0;
        if (tab == std::string_view::npos || !parse_seconds(line.substr(0, tab), t)) {
            error = "line " + std::to_string(number) + ": expected SECONDS<TAB>TEXT";
            entries.clear();
            return false;
        }
        // A time that runs backwards is raised to the latest one seen: 5.0 followed by 3.0 plays
        // both at 5.0. Playback looks only at the next entry and relies on this order.
        last = std::max(last, t);
        entries.push_back({last, std::string(line.substr(tab + 1, kMaxTextLength))});
    }
    return true;
}

std::string capture_line(double time, std::string_view text) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f\t", time);
    return buf + std::string(text);
}

// A refusal before parsing leaves the entries as they were; a parse error empties them.
bool load_capture_file(const std::string& path, std::vector<CaptureEntry>& entries,
                       std::string& error) {
    // A FIFO or a device would block the open or never end.
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        error = path + ": not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // tellg gives -1 when the seek failed, so the sign is tested before the cast to an unsigned
    // type.
    if (size < 0 || static_cast<std::size_t>(size) > kMaxCaptureBytes) {
        error = path + ": not a capture file (too large)";
        return false;
    }
    in.seekg(0);
    std::string content(static_cast<std::size_t>(size), '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    // Fewer bytes than measured may arrive; the zero bytes left at the end must not reach the
    // parser.
    content.resize(static_cast<std::size_t>(in.gcount()));
    if (!parse_capture(content, entries, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

CaptureSource::CaptureSource(std::vector<CaptureEntry> entries, bool loop)
    : entries_(std::move(entries)), loop_(loop) {}

double CaptureSource::entry_time(std::size_t index) const {
    if (index < entries_.size()) return offset_ + entries_[index].time;
    // Past the last entry of a loop this is the time of the rewind, not of a line. With entries at
    // 2 and 50 it gives 60, and the first line of the next pass is due at 62.
    if (loop_ && !entries_.empty()) return offset_ + entries_.back().time + kLoopGap;
    return kNever;
}

double CaptureSource::next_time() const {
    const double reply = replies_.empty() ? kNever : replies_.front().time;
    return std::min(reply, entry_time(next_));
}

namespace {
bool six_digits_between(std::string_view info, std::size_t at, char after) {
    if (info.size() < at + 7 || info[at + 6] != after) return false;
    for (std::size_t i = at; i < at + 6; ++i)
        if (info[i] < '0' || info[i] > '9') return false;
    return true;
}
}  // namespace

// Six characters replace six, so the line keeps its length; a time of another size changes
// nothing. With "141530", "W3ABC>TEKO:@120000/" becomes "W3ABC>TEKO:@141530/".
void restamp_report(std::string& line, std::string_view ddhhmm) {
    if (ddhhmm.size() != 6) return;
    const auto gt = line.find('>');
    const auto colon = gt == std::string::npos ? gt : line.find(':', gt);
    if (colon == std::string::npos) return;
    const std::size_t info = colon + 1;
    const std::string_view rest = std::string_view(line).substr(info);
    if (!rest.empty() && (rest[0] == '@' || rest[0] == 'z') && six_digits_between(rest, 1, '/'))
        line.replace(info + 1, 6, ddhhmm);
    else if (rest.size() > 9 && rest[9] == '*' && six_digits_between(rest, 10, '/'))
        line.replace(info + 10, 6, ddhhmm);
}

std::optional<std::string> CaptureSource::next_due(double t) {
    // A reply goes out before an entry due at the same time. It is neither restamped nor counted
    // as a heard station.
    if (!replies_.empty() && replies_.front().time <= t &&
        replies_.front().time <= entry_time(next_)) {
        std::string text = std::move(replies_.front().text);
        replies_.erase(replies_.begin());
        return text;
    }
    // The rewind needs no line to be due: at 60 in a loop ending at 50 it moves the offset on, and
    // nothing is returned until the first entry's own time comes.
    if (next_ >= entries_.size() && loop_ && !entries_.empty() && entry_time(next_) <= t) {
        offset_ += entries_.back().time + kLoopGap;
        next_ = 0;
    }
    if (next_ >= entries_.size() || entry_time(next_) > t) return std::nullopt;
    // Works on a copy, so each pass of a loop restamps the line as it was recorded.
    std::string text = entries_[next_++].text;
    if (restamp_) restamp_report(text, restamp_());
    if (const auto frame = parse_monitor_line(text)) {
        const std::string call = text::upper(frame->source);
        if (heard_.size() < kMaxHeard &&
            std::find(heard_.begin(), heard_.end(), call) == heard_.end()) {
            heard_.push_back(call);
        }
    }
    return text;
}

void CaptureSource::station_sent(const Frame& frame, double t) {
    const auto message = parse_message(frame.info);
    // A message without a number asks for no acknowledgement.
    if (!message || message->number.empty() || replies_.size() >= kMaxReplies) return;
    if (std::find(heard_.begin(), heard_.end(), message->addressee) == heard_.end()) return;
    Frame ack;
    ack.source = message->addressee;
    ack.destination = "TEKO";
    ack.info = message_info(frame.source, "ack" + message->number);
    CaptureEntry reply{t + kReplyDelay, monitor_line(ack)};
    // Keeps the queue sorted, as next_time and next_due look only at its front. Equal times go
    // behind those already waiting, so acknowledgements keep the order of the messages.
    const auto at = std::upper_bound(replies_.begin(), replies_.end(), reply.time,
                                     [](double x, const CaptureEntry& e) { return x < e.time; });
    replies_.insert(at, std::move(reply));
}

}  // namespace sim
