/*
 * Sets up the station that the fuzzers drive and cuts their input to suit it. split_input takes
 * the first byte as option bits and leaves the rest as traffic; choose_settings applies those bits
 * to a new station, and hear passes the traffic through COM1 into packet intake.
 */
#include "fuzz_station.h"

#include <algorithm>

#include "base/text.h"
#include "packets/intake.h"

namespace {
Display& shared_display() {
    static Display display;
    return display;
}
}  // namespace

FuzzStation::FuzzStation()
    : platform{shared_display(), keyboard, com1, com2, clock, speaker, files, {}},
      program(platform) {
    Settings& s = program.settings;
    s.MyCall = "N0TKO    ";
    s.TncPort = "COM1:";
    s.TncPresent = kTrue;
    com1.open("9600,N,8,1,CS0,DS0,CD0", 2048);
    program.core.OwnKey = "N0TKO";
    program.core.HeardTime = "221200";
    program.core.Day = 22;
    // Slot 0 holds the station's own record, padded to the table's width; fill_tables starts at
    // slot 1 and so keeps it.
    program.tables.LatestList[0] = text::pad("N0TKO     221200 z221200/TEKO 4.00 on line.", 120);
    program.tables.PositList[0] =
        text::pad("N0TKO     221200 z221200/4000.00N/07500.00W/NewUser", 80);
}

void FuzzStation::hear(std::string_view bytes) {
    // 1500 bytes arrive as 700, 700 and 100, each piece well within the 2048-byte buffer opened on
    // COM1.
    constexpr std::size_t kPiece = 700;
    while (!bytes.empty()) {
        const std::size_t n = std::min(bytes.size(), kPiece);
        com1.receive(bytes.substr(0, n));
        bytes.remove_prefix(n);
        packet_intake(program);
    }
    packet_intake(program);
}

void FuzzStation::choose_settings(std::uint8_t bits) {
    Settings& s = program.settings;
    s.BeaconsOnly = flag(bits & 0x01);
    s.FinePositionFilter = flag(bits & 0x02);
    s.NmeaOnTncPort = flag(bits & 0x04);
    s.RawEcho = flag(bits & 0x08);
    s.TransmitEnabled = flag(bits & 0x10);
    s.CwAnnounce = flag(bits & 0x20);
    // The top two bits choose state rather than settings: 0x41 gives BeaconsOnly with filled
    // tables.
    if (bits & 0x40) fill_tables();
    if (bits & 0x80) program.core.ScreenName = "MAP";
}

void FuzzStation::fill_tables() {
    StationTables& t = program.tables;
    // Fills up to slot kMaxLatest - 2, which is also the count, leaving one slot free.
    for (int s = 1; s < kMaxLatest - 1; ++s) {
        t.LatestList[s] = text::pad("K" + text::zero_pad(s, 4) + "     211200 old beacon", 120);
    }
    t.LatestCount = kMaxLatest - 2;
    for (int s = 1; s < kMaxPosits - 1; ++s) {
        t.PositList[s] =
            text::pad("K" + text::zero_pad(s, 4) + "     211200 !******/4903.50N/07201.75W-", 80);
    }
    t.PositCount = kMaxPosits - 2;
    t.TrackCount = kLastTrackSlot - 3;
    t.LogPosition = kLastLogSlot - 2;
    t.HourColumn = 23;
    program.messaging.InCount = 20;
    program.messaging.OutCount = 1;
    t.AlarmSlot = 1;
    t.TrackedSlot = 2;
    program.selection.SelectedSlot = 3;
}

FuzzInput split_input(const std::uint8_t* data, std::size_t size) {
    FuzzInput in;
    if (size == 0) return in;
    in.settings = data[0];
    // The view borrows the caller's buffer and must not outlive it; a one-byte input leaves it
    // empty.
    in.bytes = std::string_view(reinterpret_cast<const char*>(data + 1), size - 1);
    return in;
}
