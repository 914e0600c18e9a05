#pragma once
// The station tables: fixed-width text records addressed by slot and column,
// with parallel numeric tables indexed by the same slots.

#include <array>
#include <cstdint>
#include <string>

#include "core/slot_table.h"

inline constexpr int kLatestWidth = 120;
inline constexpr int kHeaderWidth = 50;
inline constexpr int kPositWidth = 80;

// A received packet that finds LatestList or PositList full pushes out slot 1;
// the counts never pass these.
inline constexpr int kMaxLatest = 60;  // LatestCount stays below it (at most 59)
inline constexpr int kMaxPosits = 80;  // PositCount stays below it (at most 79)
inline constexpr int kLastLogSlot = 49;
inline constexpr int kLastTrackSlot = 199;
inline constexpr int kHourColumns = 26;  // hour columns 0..25

// Element `index` of a table indexed by slot number (callers keep it in range).
// A column of HourlyCounts is a view, so the table may be a temporary.
template <class Table>
decltype(auto) slot_of(Table&& table, int index) {
    return table[static_cast<std::size_t>(index)];
}

struct StationTables {
    // A full table drops slot 1 and the rest move down (see slot_table.h).
    SlotTable<std::string, kMaxLatest + 2> LatestList;  // slots 0..61, slot 0 is this station
    SlotTable<std::string, kMaxLatest + 2>
        LatestHeaders;  // the header of each station's last packet
    // HourlyCounts[h][0] is the clock hour column h stands for; [h][s] counts slot s.
    SlotColumns<std::int16_t, kHourColumns, kMaxLatest + 1> HourlyCounts;
    int LatestCount = 0;
    int HourColumn = 1;

    SlotTable<std::string, kMaxPosits + 2> PositList;  // slots 0..81, slot 0 is the OwnRecord
    std::array<float, kMaxPosits + 2> PositMarks{};
    std::array<float, kMaxPosits + 1> PositNextSend{};
    // Slot 1 starts with the first repeat period of an object report.
    std::array<float, kMaxPosits + 1> PositPeriod = [] {
        std::array<float, kMaxPosits + 1> periods{};
        periods[1] = 8;
        return periods;
    }();
    int PositCount = 0;

    std::array<std::string, kLastLogSlot + 1> AllBeaconList;
    int LogPosition = 0;
    std::array<std::string, kLastTrackSlot + 1> TrackMemory;
    int TrackCount = 0;

    int AlarmSlot = -1;
    int TrackedSlot = -1;
    float AlarmActive = 0;
};
