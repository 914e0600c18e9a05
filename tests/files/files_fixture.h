#pragma once
// A station on the air with the data folders in place, and a picture of its
// tables that tests can fill and compare.

#include <string>

#include "base/text.h"
#include "support/harness.h"

namespace files_test {

struct Station {
    Station() {
        h.station_on_com1("N0TKO", "3900.00N/07630.00W/-own");
        for (const char* folder : {"BAKS", "HSTS", "LOGS"}) h.fs().make_folder(folder);
        h.settings().MapCenterLat = 39.25f;
        h.settings().MapCenterLon = 76.5f;
        h.settings().MapRange = 64;
        // Its beacon cycle would take the ticks of these tests: nothing is sent.
        h.settings().TransmitEnabled = kFalse;
    }
    Program& p() { return h.program(); }
    StationTables& t() { return h.program().tables; }
    Harness h;
};

inline std::string call_of(int n) { return "K" + std::to_string(n) + "XYZ"; }

// Fills the tables to the brim: 59 latest beacons, 79 positions (one an
// uplink), a beacon log of 48 entries and 23 hours of counts.
inline void fill_tables(Program& p, int latest = 59, int posits = 79, int beacons = 48,
                        int hours = 23) {
    StationTables& t = p.tables;
    t.LatestCount = latest;
    for (int s = 1; s <= latest; ++s)
        t.LatestList[static_cast<std::size_t>(s)] =
            text::pad(text::pad(call_of(s), 10) + "22" + text::zero_pad(s % 24, 2) + "15 " +
                          "beacon text of " + call_of(s) + " with commas, and \"quotes\"",
                      120);
    t.PositCount = posits;
    for (int s = 1; s <= posits; ++s)
        t.PositList[static_cast<std::size_t>(s)] =
            text::pad(text::pad(call_of(100 + s), 10) + "221130 " + (s == 7 ? "+" : "@") +
                          "221130/39" + text::zero_pad(s % 60, 2) + ".12N/076" +
                          text::zero_pad(s % 60, 2) + ".45W>090/010 moving",
                      80);
    t.LogPosition = beacons;
    for (int s = 1; s <= beacons; ++s)
        t.AllBeaconList[static_cast<std::size_t>(s)] =
            text::pad(text::pad(call_of(200 + s), 10) + "221000 logged " + std::to_string(s), 120);
    t.HourColumn = hours;
    for (int c = 1; c <= hours; ++c) {
        t.HourlyCounts[static_cast<std::size_t>(c)][0] = static_cast<std::int16_t>(c % 24);
        for (int s = 1; s <= latest; ++s)
            t.HourlyCounts[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)] =
                static_cast<std::int16_t>((c * 7 + s) % 50);
    }
}

}  // namespace files_test
