#pragma once
// State of the gateway between the air and the internet relay network: off
// unless --gateway (or a GATEWAY: line in PORTS) names a server. Every table
// is bounded, so that no flood from either side can grow it.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "links/relay_link.h"

struct GatewayCounts {
    std::uint64_t up = 0;       // heard on the air, passed up
    std::uint64_t not_up = 0;   // heard on the air, kept off the network by the rules
    std::uint64_t down = 0;     // from the network, sent on the air
    std::uint64_t dropped = 0;  // waited too long to go down, or the queue was full
};

struct GatewayState {
    GatewayLink* Link = nullptr;  // none: the gateway is off
    std::unique_ptr<GatewayLink> Owned;  // the link start_gateway made
    std::string Backend;          // what --gateway said, for the notices
    std::string Call;             // the gateway's call, upper case
    float RecentMinutes = 180;    // how long a station heard on the air counts as near
    int DownPerMinute = 6;        // lines sent on the air at most each minute
    bool SaidReceiveOnly = false;

    // A clock that runs on across midnight: seconds since the gateway began.
    double Time = 0;
    float LastSeconds = -1;

    // Calls heard on the air (not through a gateway) and on the network
    // alone, with when; the last position each network station sent, with
    // when, and whether it went down already.
    std::unordered_map<std::string, double> HeardOnAir;
    std::unordered_map<std::string, double> HeardOnNetwork;
    struct NetworkPosition {
        double time = 0;
        std::string line;
        bool sent = false;
    };
    std::unordered_map<std::string, NetworkPosition> NetworkPositions;

    // What went up in the last 30 s ("SOURCE>DESTINATION:information"),
    // oldest first, for the duplicate test.
    std::deque<std::pair<double, std::string>> RecentUp;
    std::unordered_map<std::string, double> RecentUpTimes;
    // Lines waiting to go on the air, oldest first, with when they came;
    // the times the last lines went down.
    std::deque<std::pair<double, std::string>> DownQueue;
    std::deque<double> DownTimes;

    GatewayCounts Counts;

    static constexpr std::size_t kMostCalls = 4096;
    static constexpr std::size_t kMostRecentUp = 2048;
    static constexpr std::size_t kMostWaiting = 64;
    static constexpr double kDuplicateSeconds = 30;
    static constexpr double kLongestWait = 30 * 60;
    static constexpr double kPositionSeconds = 30 * 60;
};
