#pragma once
// Where the simulated TNC's monitored traffic comes from: a recorded capture
// or the live generator. Times are traffic seconds since the source started;
// the TNC turns its own clock into traffic time (real time or accelerated).

#include <limits>
#include <optional>
#include <string>

#include "links/frame.h"

namespace sim {

inline constexpr double kNever = std::numeric_limits<double>::infinity();

class TrafficSource {
  public:
    virtual ~TrafficSource() = default;
    // Traffic time of the next line, or kNever when no more will come.
    virtual double next_time() const = 0;
    // The next line (the text the TNC prints, without line end) when it is
    // due at or before traffic time t; nothing otherwise.
    virtual std::optional<std::string> next_due(double t) = 0;
    // A frame the station transmitted at traffic time t, so that the
    // simulated stations can answer it.
    virtual void station_sent(const Frame& frame, double t) {
        (void)frame;
        (void)t;
    }
};

}  // namespace sim
