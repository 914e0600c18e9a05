#include "stations/tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/text.h"
#include "files/logs.h"

namespace {

constexpr std::string_view kNoPositionRest = " @******/0000.00N/00000.00W/000/000";

// Columns 1-9 compared as blank-padded text (every packet searches the tables).
bool same_station(std::string_view record, std::string_view key) {
    // Records and keys are mostly 9 wide or more: one comparison of the call.
    if (record.size() >= 9 && key.size() >= 9) return record.substr(0, 9) == key.substr(0, 9);
    for (int column = 1; column <= 9; ++column) {
        if (text::at(record, column) != text::at(key, column)) return false;
    }
    return true;
}

// The key's first 9 columns, blank-padded, then the heard time, then `rest`,
// written into `out` and cut or padded to the width (reusing out's storage).
void new_record_into(std::string& out, std::string_view key, std::string_view heard,
                     std::string_view rest, int width) {
    text::BlankRecord(out, static_cast<std::size_t>(width))
        .put(key.substr(0, 9))
        .skip_to(10)
        .put(heard)
        .put(rest);
}

// --- LatestList slots, with their headers and hourly counts ---

// The tables keep their rows in place and move only slot numbers (see
// slot_table.h), so closing a gap costs the same whatever the records hold.

void swap_latest(StationTables& t, int i, int j) {
    const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
    t.LatestList.swap_slots(a, b);
    t.LatestHeaders.swap_slots(a, b);
    t.HourlyCounts.swap_slots(a, b);
}

// Slots first+1..last move down one slot with their headers and counts;
// slot `first` is overwritten, and slot `last` is left with empty texts and
// the counts it had.
void close_latest_gap(StationTables& t, int first, int last) {
    if (first < 0 || last <= first || last > kMaxLatest) return;
    const auto a = static_cast<std::size_t>(first), b = static_cast<std::size_t>(last);
    t.LatestList.close_gap(a, b);
    t.LatestHeaders.close_gap(a, b);
    t.HourlyCounts.close_gap(a, b);
}

// --- PositList slots, with their marks, schedules and the slot references ---

// Slots first+1..last move down one slot with their marks and schedules;
// slot `first` is overwritten, and slot `last` is left with an empty record
// and the marks and schedules it had.
void close_posit_gap(StationTables& t, int first, int last) {
    if (first < 0 || last <= first || last > kMaxPosits) return;
    t.PositList.close_gap(static_cast<std::size_t>(first), static_cast<std::size_t>(last));
    const auto a = static_cast<std::ptrdiff_t>(first), b = static_cast<std::ptrdiff_t>(last);
    const auto bytes = static_cast<std::size_t>(b - a) * sizeof(float);
    std::memmove(t.PositMarks.data() + a, t.PositMarks.data() + a + 1, bytes);
    std::memmove(t.PositNextSend.data() + a, t.PositNextSend.data() + a + 1, bytes);
    std::memmove(t.PositPeriod.data() + a, t.PositPeriod.data() + a + 1, bytes);
}

void swap_posit(StationTables& t, int i, int j) {
    const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
    t.PositList.swap_slots(a, b);
    std::swap(t.PositMarks[a], t.PositMarks[b]);
    std::swap(t.PositNextSend[a], t.PositNextSend[b]);
    std::swap(t.PositPeriod[a], t.PositPeriod[b]);
}

void follow_swap(int& ref, int i, int j) {
    if (ref == i) {
        ref = j;
    } else if (ref == j) {
        ref = i;
    }
}

void follow_swap_all(Program& p, int i, int j) {
    follow_swap(p.tables.AlarmSlot, i, j);
    follow_swap(p.tables.TrackedSlot, i, j);
    follow_swap(p.selection.SelectedSlot, i, j);
    follow_swap(p.selection.HookedSlot, i, j);
}

// PositList slot `dropped` is gone and the slots above it moved down one.
void follow_drop(Program& p, int dropped) {
    auto follow = [dropped](int& ref) {
        if (ref == dropped) {
            ref = -1;
        } else if (ref > dropped) {
            --ref;
        }
    };
    follow(p.tables.AlarmSlot);
    follow(p.tables.TrackedSlot);
    follow(p.selection.SelectedSlot);
    const int hooked = p.selection.HookedSlot;
    follow(p.selection.HookedSlot);
    if (hooked == dropped) p.selection.Hooked = 0;
}

// The first slot 0..last whose record (`record_of(slot)`) is the key's
// station, or -1.
template <class RecordOf>
int find_in_slots(RecordOf record_of, int last, std::string_view key) {
    if (key.size() >= 9) {
        // As same_station, with the key's first eight characters read once
        // as one word and compared with each record's first eight.
        std::uint64_t head = 0;
        std::memcpy(&head, key.data(), sizeof head);
        const char ninth = key[8];
        // Unrolled: a station not in the table is looked for through every slot.
#pragma GCC unroll 4
        for (int s = 0; s <= last; ++s) {
            const std::string& record = record_of(s);
            if (record.size() >= 9) {
                std::uint64_t word = 0;
                std::memcpy(&word, record.data(), sizeof word);
                if (word == head && record[8] == ninth) return s;
            } else if (same_station(record, key)) {
                return s;
            }
        }
        return -1;
    }
    for (int s = 0; s <= last; ++s) {
        if (same_station(record_of(s), key)) return s;
    }
    return -1;
}

// The first slot 0..count whose record is the key's station, or -1.
template <class Table>
int find_in(const Table& table, int count, std::string_view key) {
    const int last = std::min(count, static_cast<int>(table.size()) - 1);
    // Until a full table first drops a record, the slots are the records in
    // their own order, one step cheaper to walk.
    if (const std::string* records = table.values_in_slot_order()) {
        return find_in_slots([records](int s) -> const std::string& { return records[s]; }, last,
                             key);
    }
    return find_in_slots([&table](int s) -> const std::string& { return slot_of(table, s); }, last,
                         key);
}

std::string heard_column(std::string_view record) { return text::cols(record, 11, 16); }

}  // namespace

std::string station_key(std::string_view name) { return text::pad(name, 9) + " "; }

int find_latest(const Program& p, std::string_view key) {
    return find_in(p.tables.LatestList, p.tables.LatestCount, key);
}

int find_posit(const Program& p, std::string_view key) {
    return find_in(p.tables.PositList, p.tables.PositCount, key);
}

int add_latest(Program& p, std::string_view key) {
    StationTables& t = p.tables;
    p.packets.StatusTag = "Add:";
    ++t.LatestCount;
    if (t.LatestCount >= kMaxLatest) {
        t.LatestCount = kMaxLatest - 1;
        close_latest_gap(t, 1, kMaxLatest);
    }
    const int slot = t.LatestCount;
    const auto s = static_cast<std::size_t>(slot);
    new_record_into(t.LatestList[s], key, p.core.HeardTime, " NEW", kLatestWidth);
    t.LatestHeaders[s].assign(static_cast<std::size_t>(kHeaderWidth), ' ');
    // A new station starts counting from nothing, whatever the slot held before.
    if (slot > 0) t.HourlyCounts.clear_slot(s);
    return slot;
}

int add_posit(Program& p, std::string_view key) {
    StationTables& t = p.tables;
    p.packets.StatusTag = "Add:";
    ++t.PositCount;
    if (t.PositCount >= kMaxPosits) {
        t.PositCount = kMaxPosits - 1;
        close_posit_gap(t, 1, kMaxPosits);
        follow_drop(p, 1);
    }
    const auto s = static_cast<std::size_t>(t.PositCount);
    new_record_into(t.PositList[s], key, p.core.HeardTime, kNoPositionRest, kPositWidth);
    t.PositNextSend[s] = 0;
    t.PositPeriod[s] = 8;
    return t.PositCount;
}

void log_append(Program& p) {
    StationTables& t = p.tables;
    ++t.LogPosition;
    if (t.LogPosition < kLastLogSlot) return;
    if (t.LogPosition <= kLastLogSlot) t.AllBeaconList[kLastLogSlot] = "";
    const bool saved = save_beacon_log(p);
    // A log that could not be written is kept while there is room for the entry.
    if (!saved && t.LogPosition <= kLastLogSlot) return;
    const int keep = 10;
    for (int i = 1; i <= keep; ++i) {
        slot_of(t.AllBeaconList, i) =
            slot_of(t.AllBeaconList, std::min(t.LogPosition - keep + i, kLastLogSlot));
    }
    t.LogPosition = keep;
}

void track_append(Program& p, std::string_view record) {
    StationTables& t = p.tables;
    if (t.TrackCount >= kLastTrackSlot - 1) {
        const bool saved = save_track_history(p);
        if (saved || t.TrackCount >= kLastTrackSlot) {
            // Every history starts again with where all known stations are now.
            for (int s = 1; s <= t.PositCount; ++s) {
                slot_of(t.TrackMemory, s) = slot_of(t.PositList, s);
            }
            t.TrackCount = t.PositCount;
        }
    }
    ++t.TrackCount;
    text::pad_into(slot_of(t.TrackMemory, t.TrackCount), record, kPositWidth);
}

void delete_posit_slot(Program& p, int slot) {
    StationTables& t = p.tables;
    if (slot <= 0 || slot > t.PositCount || slot > kMaxPosits) return;
    const int last = t.PositCount;
    --t.PositCount;
    if (p.lists.PositsLast > t.PositCount) p.lists.PositsLast = t.PositCount;
    close_posit_gap(t, slot, last);
    // The slot left behind holds nothing a later station could inherit.
    slot_of(t.PositList, last) = text::blanks(kPositWidth);
    slot_of(t.PositMarks, last) = 0;
    if (t.AlarmSlot == slot) t.AlarmActive = 0;
    follow_drop(p, slot);
    p.selection.Hooked = 0;
}

void delete_latest_slot(Program& p, int slot) {
    StationTables& t = p.tables;
    if (slot <= 0 || slot > t.LatestCount || slot > kMaxLatest) return;
    const int last = t.LatestCount;
    --t.LatestCount;
    if (p.lists.ListLast > t.LatestCount) p.lists.ListLast = t.LatestCount;
    close_latest_gap(t, slot, last);
    slot_of(t.LatestList, last) = text::blanks(kLatestWidth);
    slot_of(t.LatestHeaders, last) = text::blanks(kHeaderWidth);
    for (auto& column : t.HourlyCounts) slot_of(column, last) = 0;
    int& shown = p.selection.SelectedLatestSlot;
    if (shown == slot) {
        shown = -1;
    } else if (shown > slot) {
        --shown;
    }
}

void order_lists(Program& p) {
    StationTables& t = p.tables;
    Display& screen = p.io.display;
    screen.cls();
    p.messaging.MessageWindowShown = 0;
    screen.print("Ordering LATEST list with latest last.");
    for (int i = 1; i <= t.LatestCount; ++i) {
        for (int j = i + 1; j <= t.LatestCount; ++j) {
            if (heard_column(slot_of(t.LatestList, j)) < heard_column(slot_of(t.LatestList, i))) {
                swap_latest(t, i, j);
            }
        }
    }
    screen.print("Now ordering POSITS list with latest last.");
    for (int i = 1; i <= t.PositCount; ++i) {
        for (int j = i + 1; j <= t.PositCount; ++j) {
            if (heard_column(slot_of(t.PositList, j)) < heard_column(slot_of(t.PositList, i))) {
                swap_posit(t, i, j);
                follow_swap_all(p, i, j);
            }
        }
    }
}

void kill_old_beacons(Program& p) {
    StationTables& t = p.tables;
    order_lists(p);
    p.io.display.print("Now killing all BEACONS older than 1 day...");
    const float today = static_cast<float>(p.core.Day);
    int i = 1;
    while (i <= t.LatestCount) {
        const float day = text::val(text::cols_view(slot_of(t.LatestList, i), 11, 12));
        if (std::abs(today - day) > 1) {
            close_latest_gap(t, i, t.LatestCount + 1);
            --t.LatestCount;
        } else {
            ++i;
        }
    }
    p.keys.ListFirst = 0;  // the LATEST list opens on its first page
}

void clear_lists(Program& p) {
    StationTables& t = p.tables;
    for (int s = 1; s <= t.LatestCount; ++s) {
        slot_of(t.LatestList, s) = text::blanks(kLatestWidth);
        for (int h = 1; h <= t.HourColumn && h < kHourColumns; ++h) {
            slot_of(t.HourlyCounts, h)[static_cast<std::size_t>(s)] = 0;
        }
    }
    t.LatestCount = 0;
    for (int s = 1; s <= t.PositCount; ++s) {
        slot_of(t.PositList, s) = text::blanks(kPositWidth);
        slot_of(t.PositMarks, s) = 0;
    }
    t.PositCount = 0;
    t.AlarmSlot = -1;
    t.TrackedSlot = -1;
    if (p.selection.SelectedSlot > 0) p.selection.SelectedSlot = -1;
    if (p.selection.HookedSlot > 0) {
        p.selection.HookedSlot = -1;
        p.selection.Hooked = 0;
    }
    t.LogPosition = 0;
    t.HourColumn = 0;
    p.keys.ListFirst = 0;
}

void hour_rollover(Program& p) {
    StationTables& t = p.tables;
    t.HourColumn = std::clamp(t.HourColumn + 1, 0, 24);
    const auto current = static_cast<std::size_t>(t.HourColumn);
    t.HourlyCounts[current][0] = static_cast<std::int16_t>(p.core.Hour);
    if (t.HourColumn > 23) {
        const int last_slot = std::min(t.LatestCount, kMaxLatest);
        for (int h = 1; h <= t.HourColumn; ++h) {
            auto column = slot_of(t.HourlyCounts, h);
            const auto next = slot_of(t.HourlyCounts, h + 1);
            for (int s = 0; s <= last_slot; ++s) {
                slot_of(column, s) = slot_of(next, s);
            }
        }
        --t.HourColumn;
    }
}
