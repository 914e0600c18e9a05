#pragma once
// The station tables: fixed-width text records addressed by slot and column,
// with parallel numeric tables indexed by the same slots.

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kLatestWidth = 120;
inline constexpr int kHeaderWidth = 50;
inline constexpr int kPositWidth = 80;

struct StationTables {
    std::array<std::string, 62> LatestList;     // slots 0..61, slot 0 is this station
    std::array<std::string, 62> LatestHeaders;  // the header of each station's last packet
    // HourlyCounts[h][0] is the clock hour column h stands for; [h][s] counts slot s.
    std::array<std::array<std::int16_t, 61>, 26> HourlyCounts{};
    int LatestCount = 0;
    int HourColumn = 1;

    std::array<std::string, 82> PositList;  // slots 0..81, slot 0 is the OwnRecord
    std::array<float, 82> PositMarks{};
    std::array<float, 81> PositNextSend{};
    std::array<float, 81> PositPeriod{};
    int PositCount = 0;

    std::array<std::string, 50> AllBeaconList;
    int LogPosition = 0;
    std::array<std::string, 200> TrackMemory;
    int TrackCount = 0;

    int AlarmSlot = -1;
    int TrackedSlot = -1;
    float AlarmActive = 0;
};
