#pragma once
// Recorded traffic. A capture file is plain text, one monitored line per line:
//
//     SECONDS<TAB>TEXT
//
// SECONDS is the time of the line in seconds from the start of the capture
// (a decimal number, not decreasing from line to line); TEXT is what the TNC
// prints for it, normally a monitor line "SRC>DST,DIGI1*,DIGI2:info", without
// the line end. Empty lines and lines starting with "#" are comments.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "links/traffic_source.h"

namespace sim {

struct CaptureEntry {
    double time = 0;
    std::string text;
};

// Parses capture text. On a malformed line returns false and names the line
// in `error`; entries are then empty.
bool parse_capture(std::string_view content, std::vector<CaptureEntry>& entries,
                   std::string& error);
// One capture line for an entry ("12.5\tW3ABC>TEKO:..."), without line end.
std::string capture_line(double time, std::string_view text);

// Reads and parses a capture file; a file larger than kMaxCaptureBytes is refused.
inline constexpr std::size_t kMaxCaptureBytes = 32u << 20;
bool load_capture_file(const std::string& path, std::vector<CaptureEntry>& entries,
                       std::string& error);

// Puts the time `ddhhmm` into the report times of a monitor line: the
// time-stamped position forms ("@" or "z" + DDHHMM + "/") and objects (a
// 9-character name, "*", DDHHMM, "/"). Other lines are left as they are.
void restamp_report(std::string& line, std::string_view ddhhmm);

// Plays capture entries at their times, optionally over and over. It also
// plays the part of the stations it has heard: a message the station sends
// to one of them, ending in "{" and a number, is acknowledged a few seconds later.
class CaptureSource : public TrafficSource {
  public:
    explicit CaptureSource(std::vector<CaptureEntry> entries, bool loop = false);
    double next_time() const override;
    std::optional<std::string> next_due(double t) override;
    void station_sent(const Frame& frame, double t) override;
    // When set, every line played gets the time it gives (DDHHMM) as its report
    // time, so that a recording replayed on another day does not read as
    // hours old and send every moving station far along its course.
    void set_restamp(std::function<std::string()> now_ddhhmm) { restamp_ = std::move(now_ddhhmm); }

  private:
    double entry_time(std::size_t index) const;

    std::vector<CaptureEntry> entries_;
    bool loop_;
    std::size_t next_ = 0;
    double offset_ = 0;                  // added to entry times on the current pass
    std::vector<std::string> heard_;     // sources played so far (bounded)
    std::vector<CaptureEntry> replies_;  // acknowledgements waiting, by time
    std::function<std::string()> restamp_;
};

}  // namespace sim
