#pragma once
// What the station's web page keeps beside the Program: who may use it, the
// open event streams, the keys typed on the page and what the streams were
// last told.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct WebState {
    // The token a request must carry, in the cookie or as "Authorization:
    // Bearer"; empty when none is needed (a server on loopback only).
    std::string Token;
    bool TokenRequired = false;
    // Between two loop passes (true) or inside a pass or a dialogue waiting
    // for a key (false): what changes the tables is only done between
    // passes; such a request is held until then.
    bool BetweenPasses = true;

    std::vector<int> Streams;       // open event streams
    std::deque<std::string> Keys;   // typed on the page, for the keyboard
    static constexpr std::size_t kMaxKeys = 256;

    // What the streams were last told about; see web_events.h.
    std::uint64_t StationsMark = 0;
    std::uint64_t MessagesMark = 0;
    std::uint64_t ScreenVersion = 0;
    float LastScreenEvent = -1000;
    float LastStatusEvent = -1000;
    float LastStationsEvent = -1000;
    bool StationsPending = false;  // changed, told once the gap is over

    // The last stations and positions JSON, and the tables they were made of:
    // every open page asks for them after the same event.
    std::uint64_t CachedMark = 0;
    std::string StationsJson, PositionsJson;
};
