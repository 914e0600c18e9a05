// Arbitrary bytes from the TNC port through packet intake, then what they
// left behind is checked: everything the station wrote to the TNC is lines of
// printable text, each ended by its carriage return (no Ctrl-C, line feed,
// other control character or DEL in a line; Ctrl-C only as the write that
// enters command mode); no shell command was run; and the
// tables saved as a backup and loaded again are the tables that were saved.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/backup.h"
#include "files/backup_format.h"
#include "fuzz_station.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "intake_outcome_fuzz: %s\n", what);
    std::abort();
}

// Each write is one line of printable text and its carriage return, or the
// deliberate entry into command mode (Ctrl-C, alone or with a carriage
// return), which a connect notice heard can cause.
void check_tnc_writes(const std::vector<std::string>& writes) {
    for (const std::string& w : writes) {
        if (w.empty()) continue;
        check(w.back() == '\r' || w.find_first_not_of('\x03') == std::string::npos,
              "a write to the TNC that is no whole line");
        const std::string_view body(w.data(), w.back() == '\r' ? w.size() - 1 : w.size());
        if (body.find_first_not_of('\x03') == std::string_view::npos) continue;
        for (const char c : body) {
            const auto u = static_cast<unsigned char>(c);
            check(u >= 32 && u != 127, "a control character written to the TNC in a line");
        }
    }
}

bool same(const BackupPicture& a, const BackupPicture& b) {
    return a.L == b.L && a.P == b.P && a.A == b.A && a.H == b.H && a.Lat == b.Lat &&
           a.Lon == b.Lon && a.Range == b.Range && a.Latest == b.Latest && a.Posits == b.Posits &&
           a.Beacons == b.Beacons && a.Counts == b.Counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput in = split_input(data, size);
    FuzzStation station;
    station.choose_settings(in.settings);
    Program& p = station.program;
    // Answers are what could reach the TNC: they are always sent here.
    p.settings.TransmitEnabled = kTrue;
    p.packets.TranslateTodaysForms = (in.settings & 0x10) != 0;
    station.hear(in.bytes);

    check_tnc_writes(station.com1.writes);
    check(station.files.shell_commands.empty(), "a shell command run");

    station.files.make_folder("BAKS");
    const BackupPicture saved = picture_of(p);
    check(write_backup(p, "FUZZ.BK"), "the backup not written");
    check(load_backup(p, "FUZZ.BK", LoadMode::Replace), "the backup refused");
    check(same(picture_of(p), saved), "the tables reloaded differ from those saved");
    return 0;
}
