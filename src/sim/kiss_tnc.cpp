/*
 * Carries traffic between a source of monitor lines and a station that speaks KISS, with both
 * directions on one scaled traffic clock. Station bytes gather in the receiver until a frame is
 * complete, and UI frames then go to the source and into a bounded list. Due source lines are
 * encoded and returned as one string. Whichever direction is called first fixes the clock's
 * origin.
 */
#include "sim/kiss_tnc.h"

#include <algorithm>

#include "links/ax25.h"

namespace sim {

namespace {
constexpr std::size_t kMaxSentKept = 1000;
constexpr int kMaxPullsPerCall = 256;
}  // namespace

double KissTncSimulator::traffic_time(double now) {
    if (!started_) {
        started_ = true;
        origin_ = now;
    }
    return (now - origin_) * speed_;
}

void KissTncSimulator::from_station(std::string_view bytes, double now) {
    const double t = traffic_time(now);
    for (char c : bytes) {
        if (!receiver_.feed(static_cast<unsigned char>(c))) continue;
        const auto d = ax25::decode_frame(receiver_.pop());
        if (!d || !d->is_ui()) continue;
        if (source_) source_->station_sent(d->frame, t);
        sent_.push_back(ax25::monitor_line(*d));
        if (sent_.size() > kMaxSentKept) sent_.pop_front();
    }
}

std::string KissTncSimulator::to_station(double now) {
    const double t = traffic_time(now);
    std::string out;
    // The budget bounds one call even when the source keeps having something due; lines that
    // cannot be encoded use it up too.
    for (int budget = kMaxPullsPerCall; source_ && budget > 0 && source_->next_time() <= t;
         --budget) {
        const auto line = source_->next_due(t);
        if (!line) break;
        const auto frame = parse_monitor_line(*line);
        const auto bytes = frame ? ax25::encode_ui_frame(*frame) : std::nullopt;
        if (!bytes) {
            ++unsendable_;
            continue;
        }
        out += kiss::data_frame(*bytes);
    }
    return out;
}

double KissTncSimulator::seconds_until_output(double now) const {
    if (!source_) return kNever;
    if (!started_) return 0;
    const double next = source_->next_time();
    if (next == kNever) return kNever;
    // Traffic seconds become clock seconds: at speed 10, a line due 5 traffic seconds ahead is 0.5
    // seconds away.
    return std::max(0.0, (next - (now - origin_) * speed_) / speed_);
}

std::deque<std::string> KissTncSimulator::take_sent() {
    std::deque<std::string> out;
    out.swap(sent_);
    return out;
}

}  // namespace sim
