/*
 * Holds the fixed texts and small calculations that the traffic generator draws on when it makes
 * up stations and writes their packets. The texts sit in constant arrays, and pick takes one entry
 * from such an array with the caller's random source. The remaining helpers turn coordinates into
 * a bearing and numbers into the whole or fixed-width form a packet field needs. Nothing here
 * keeps state apart from the SimRandom that the caller passes in.
 */
#pragma once
// What the generated stations say, and the few numbers the generator shares
// between making stations and writing their packets. Internal to the generator.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "sim/sim_random.h"

namespace sim::traffic {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kMilesPerDegree = 69.05;
inline constexpr double kMphPerKnot = 1.15078;
inline constexpr std::size_t kMaxPending = 32;  // messages to the operator awaiting an ack
inline constexpr int kMaxTries = 4;

// The size in the type must match the entries: with fewer, the array still compiles but ends in
// null pointers, which pick could hand out.
inline constexpr std::array<const char*, 10> kPrefixes{"W3",  "K3",  "N3",  "KB3", "KC3",
                                                       "WA3", "AB3", "KA3", "W4",  "N4"};
inline constexpr std::array<const char*, 8> kFixedComments{"Home station, 147.03 monitored",
                                                           "QTH near the river",
                                                           "Club station",
                                                           "Emergency coordinator",
                                                           "Listening on 146.52",
                                                           "Packet node and BBS",
                                                           "Mike in the woods",
                                                           "ARES net member"};
inline constexpr std::array<const char*, 6> kMobileComments{
    "Mobile on I-95", "Commuting",          "Truck, 146.52",
    "Heading home",   "Net control mobile", "Public service event"};
inline constexpr std::array<const char*, 8> kStatusTexts{
    "Net tonight 2000 local on 147.03",    "Monitoring 145.79 and 146.52",
    "Will be at the hamfest Saturday",     "Digipeater test, please report",
    "QRV for the marathon Sunday",         "Weather net at 1900",
    "New antenna up, 5/8 wave at 40 feet", "Anyone heard the fox yet?"};
inline constexpr std::array<const char*, 8> kMessageTexts{"Are you going to the hamfest?",
                                                          "QSL, 73",
                                                          "Net starts at 8pm",
                                                          "Can you relay to the EOC?",
                                                          "Testing new path",
                                                          "See you on 147.03",
                                                          "Got your beacon loud and clear",
                                                          "Where is the fox hiding?"};
inline constexpr std::array<const char*, 4> kReplyTexts{"Roger, thanks", "QSL, 73 de mobile",
                                                        "Copy that", "Will do"};
struct ObjectKind {
    const char* name;
    char symbol;
    const char* comment;
};
// The second pair of braces belongs to the array inside std::array; without it the first row would
// be taken as the whole list.
inline constexpr std::array<ObjectKind, 6> kObjects{{{"EOC", 'h', "County EOC, talk-in 147.03"},
                                                     {"SHELTER", 'S', "Red Cross shelter"},
                                                     {"AIDSTA3", '+', "Aid station 3"},
                                                     {"HAMFEST", 'H', "Hamfest Sat 8am"},
                                                     {"REPEATER", 'r', "147.030 PL 107.2"},
                                                     {"WATERSTOP", 'W', "Water stop mile 13"}}};

// N comes from the array type, so a longer list needs no change here. The index is not checked:
// below(N) has to stay within 0 to N-1.
template <std::size_t N>
inline const char* pick(SimRandom& rng, const std::array<const char*, N>& list) {
    return list[static_cast<std::size_t>(rng.below(static_cast<int>(N)))];
}

// Initial great-circle course from point 1 to point 2, in degrees clockwise from north. Longitudes
// are positive to the west, hence lon1w - lon2w: from 39 N 77 W to 39 N 76 W the difference is +1
// and the result is just under 90.
inline double bearing_deg(double lat1, double lon1w, double lat2, double lon2w) {
    const double p1 = lat1 * kPi / 180, p2 = lat2 * kPi / 180;
    const double dl = (lon1w - lon2w) * kPi / 180;  // east-positive difference
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    // atan2 yields -180 to 180; adding 360 before fmod keeps the result in 0 to below 360, so -90
    // becomes 270 and 45 stays 45.
    return std::fmod(std::atan2(y, x) * 180 / kPi + 360, 360);
}

// Rounds to nearest with halves away from zero, 2.5 to 3 and -2.5 to -3, where a bare cast would
// cut the fraction off.
inline int whole(double x) { return static_cast<int>(std::lround(x)); }

// One decimal, zero-filled to five characters including the point: 5 gives "005.0" and 88.5 gives
// "088.5". The width is a minimum, so 1234.5 comes out six characters long.
inline std::string fixed1(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%05.1f", x);
    return buf;
}

}  // namespace sim::traffic
