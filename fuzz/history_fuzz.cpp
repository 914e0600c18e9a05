// Arbitrary bytes as a track history (or beacon log) file: read into
// records, written as GPX, and replayed on the map from the file with a few
// keys. Nothing may crash, read out of bounds or hang.
#include <cstdlib>
#include <optional>
#include <string>

#include "core/commands.h"
#include "files/gpx.h"
#include "files/logs.h"
#include "fuzz_station.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput in = split_input(data, size);
    const auto records = log_records(in.bytes, kPositWidth, 10000);
    for (const std::string& r : records) check(r.size() == kPositWidth);
    // With and without a UTC offset, as the station's configuration gives it or not.
    const std::optional<float> offset =
        in.settings & 0x01 ? std::optional<float>(-5.0f) : std::nullopt;
    const std::string gpx = gpx_from_records(records, GpxDate{2026, 3, 1}, offset).document;
    check(gpx.find("</gpx>") != std::string::npos);
    for (const char c : gpx) check(c == '\n' || (c >= 32 && c <= 126));

    if (in.bytes.size() > 1024) return 0;  // the replay waits on every point
    FuzzStation station;
    if (in.settings & 0x40) station.fill_tables();
    station.program.core.ScreenName = "MAP";
    station.files.make_folder("HSTS");
    station.files.put("HSTS\\FUZZ.HST", in.bytes);
    station.keyboard.type("F");
    station.keyboard.type("FUZZ\r");
    station.keyboard.type(in.settings & 0x02 ? "K\r" : "\r");
    station.keyboard.type("F");  // fast
    static const char* const kKeys[] = {"C", "P", "P", " ", "S", "G", "Q"};
    for (int bit = 2; bit < 6; ++bit)
        if (in.settings & (1 << bit)) station.keyboard.type(kKeys[bit]);
    station.keyboard.push(std::string("\0", 1) + static_cast<char>(in.settings & 0x80 ? 73 : 81));
    replay_track_history(station.program);
    return 0;
}
