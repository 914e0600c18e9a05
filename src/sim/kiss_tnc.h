#pragma once
// A simulated KISS TNC: what the traffic source puts on the channel goes to
// the station as KISS data frames, and the frames the station sends are
// handed back to the source (so the simulated stations can answer) and kept.
// Like the text-mode simulator, a byte-in/byte-out state machine on the
// time it is given.

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "links/kiss.h"
#include "links/frame.h"
#include "links/traffic_source.h"

namespace sim {

class KissTncSimulator {
  public:
    explicit KissTncSimulator(std::unique_ptr<TrafficSource> source, double speed = 1.0)
        : source_(std::move(source)), speed_(speed) {}

    // KISS bytes the station wrote, at `now` on the TNC's clock.
    void from_station(std::string_view bytes, double now);
    // KISS frames of the traffic due by `now`.
    std::string to_station(double now);
    double seconds_until_output(double now) const;

    // The frames the station sent, as monitor lines, since the last call.
    std::deque<std::string> take_sent();
    // Channel lines that are no frame AX.25 can carry (the generator's
    // malformed ones): a KISS TNC never hears them.
    std::size_t unsendable() const { return unsendable_; }

  private:
    double traffic_time(double now);

    std::unique_ptr<TrafficSource> source_;
    double speed_;
    bool started_ = false;
    double origin_ = 0;
    kiss::Receiver receiver_;
    std::deque<std::string> sent_;
    std::size_t unsendable_ = 0;
};

}  // namespace sim
