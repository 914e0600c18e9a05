/*
 * Works out which parts of the station the open pages should fetch again. Stations and messages
 * are boiled down to keys and the screen to a version number, each compared with the value kept in
 * WebState; the status simply goes out by time. Events carry a name and no data. A station change
 * waits under a pending flag until its gap has passed, and web_events_ms_until_due reads that
 * flag, so it is called after web_events_due.
 */
#include "web/web_events.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

namespace {

constexpr float kStationsGap = 0.1f;
constexpr float kScreenGap = 0.2f;
constexpr float kStatusGap = 5.0f;

void mix(std::uint64_t& h, std::string_view s) {
    h ^= std::hash<std::string_view>{}(s) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

void mix(std::uint64_t& h, float f) {
    // Rounds to sixteenths, so 2.50 and 2.51 both give 40 and count as unchanged.
    std::uint64_t bits = static_cast<std::uint64_t>(std::llround(f * 16));
    h ^= bits + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

std::string event(std::string_view name) {
    return "event: " + std::string(name) + "\ndata: {}\n\n";
}

// Seconds from `since` to now, across midnight.
float since(float now, float then) {
    // Just after midnight, then = 86395 and now = 3 give -86392, which becomes 8.
    float d = now - then;
    if (d < 0) d += 86400;
    return d;
}

}  // namespace

std::uint64_t stations_mark(const Program& p) {
    const StationTables& t = p.tables;
    std::uint64_t h = static_cast<std::uint64_t>(t.LatestCount) << 32 |
                      static_cast<std::uint64_t>(t.PositCount);
    for (int s = 0; s <= t.LatestCount; ++s) {
        mix(h, slot_of(t.LatestList, s));
        mix(h, slot_of(t.LatestHeaders, s));
    }
    for (int s = 0; s <= t.PositCount; ++s) mix(h, slot_of(t.PositList, s));
    mix(h, static_cast<float>(t.TrackCount));
    return h;
}

std::uint64_t messages_mark(const Program& p) {
    const MessagingState& m = p.messaging;
    std::uint64_t h = static_cast<std::uint64_t>(m.OutCount) << 40 |
                      static_cast<std::uint64_t>(m.InCount) << 20 |
                      static_cast<std::uint64_t>(m.MailLast);
    for (int i = 1; i <= m.OutCount; ++i) {
        mix(h, slot_of(m.OutMessages, i));
        mix(h, slot_of(m.OutNextSend, i));
    }
    for (int i = 1; i <= m.InCount; ++i) mix(h, slot_of(m.InMessages, i));
    for (int i = 1; i <= m.MailLast; ++i) mix(h, slot_of(m.MailList, i));
    return h;
}

std::string web_events_due(Program& p, WebState& w) {
    if (w.Streams.empty()) return {};
    std::string out;
    const float now = p.io.clock.seconds();
    if (const std::uint64_t m = stations_mark(p); m != w.StationsMark) {
        // The key is stored at once and the flag remembers the change, so several changes inside
        // one gap give a single event.
        w.StationsMark = m;
        w.StationsPending = true;
    }
    if (w.StationsPending && since(now, w.LastStationsEvent) >= kStationsGap) {
        w.StationsPending = false;
        w.LastStationsEvent = now;
        out += event("stations");
    }
    if (const std::uint64_t m = messages_mark(p); m != w.MessagesMark) {
        w.MessagesMark = m;
        out += event("messages");
    }
    if (p.io.display.version() != w.ScreenVersion && since(now, w.LastScreenEvent) >= kScreenGap) {
        // Stored only when the event goes out, so a change held back by the gap is still seen on a
        // later call.
        w.ScreenVersion = p.io.display.version();
        w.LastScreenEvent = now;
        out += event("screen");
    }
    if (since(now, w.LastStatusEvent) >= kStatusGap) {
        w.LastStatusEvent = now;
        out += event("status");
    }
    return out;
}

int web_events_ms_until_due(Program& p, const WebState& w) {
    if (w.Streams.empty() || !w.StationsPending) return -1;
    const float left = kStationsGap - since(p.io.clock.seconds(), w.LastStationsEvent);
    // Rounded up so that the loop does not wake too early: 0.0312 s left gives 32 ms.
    return left <= 0 ? 0 : static_cast<int>(std::ceil(left * 1000.0f));
}
