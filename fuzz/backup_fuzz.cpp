// Arbitrary bytes as a backup file, loaded in place of the tables or after
// them: the reader must never crash or read out of bounds, a file it refuses
// must leave the tables exactly as they were, and a file it takes must
// save and read back to the same records and counts.
#include <cstdlib>
#include <string>

#include "files/backup.h"
#include "files/backup_format.h"
#include "fuzz_station.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput in = split_input(data, size);
    FuzzStation station;
    if (in.settings & 0x40) station.fill_tables();
    Program& p = station.program;
    station.files.make_folder("BAKS");
    station.files.put("BAKS\\FUZZ.BK", in.bytes);

    const std::string before = backup_text(picture_of(p));
    const LoadMode mode = in.settings & 0x01 ? LoadMode::Append : LoadMode::Replace;
    const bool taken = load_backup(p, "FUZZ.BK", mode);
    const StationTables& t = p.tables;
    check(t.LatestCount >= 0 && t.LatestCount < kMaxLatest);
    check(t.PositCount >= 0 && t.PositCount < kMaxPosits);
    check(t.LogPosition >= 0 && t.LogPosition <= kLastLogSlot);
    check(t.HourColumn >= 0 && t.HourColumn < kHourColumns);
    if (!taken) {
        check(backup_text(picture_of(p)) == before);
        return 0;
    }
    for (int s = 1; s <= t.LatestCount; ++s) check(t.LatestList[s].size() == kLatestWidth);
    for (int s = 1; s <= t.PositCount; ++s) check(t.PositList[s].size() == kPositWidth);

    BackupPicture parsed, again;
    std::string problem;
    check(parse_backup(in.bytes, parsed, problem));
    check(parse_backup(backup_text(parsed), again, problem));
    check(again.Latest == parsed.Latest && again.Posits == parsed.Posits &&
          again.Beacons == parsed.Beacons && again.Counts == parsed.Counts);
    return 0;
}
