// The map list file: the default view on its first three lines, then one
// line per map with its centre and coverage, largest maps first.
#include "map/map_list.h"

#include <cmath>

#include "base/text.h"
#include "map/map_text.h"

namespace {

constexpr int kListChannel = 4;

// The largest power of two not above r (the zoom ladder); exact, unlike LOG.
float power_of_two_below(float r) {
    // The negated test also catches NaN. Otherwise 100 gives 64, 0.3 gives 0.25, and the result
    // stays between 0.125 and 8192.
    if (!(r > 0)) return 0.125f;
    float p = 1;
    while (p * 2 <= r && p < 8192) p *= 2;
    while (p > r && p > 0.125f) p /= 2;
    return p;
}

// What follows the first item of a line.
std::string after_first_item(std::string_view line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos) return {};
    // Only the one separator after the item is dropped, so "5 * BEGIN *" leaves "* BEGIN *".
    i = line.find_first_of(" \t,", i);
    return i == std::string_view::npos ? std::string() : std::string(line.substr(i + 1));
}

bool read_line(Program& p, std::string& line) {
    line.clear();
    return p.io.files.read_line(kListChannel, line) == fserr::None;
}

void add_entry(Program& p, std::string_view line) {
    std::string name, rest;
    maptext::split_name(line, name, rest);
    if (name.empty() || name[0] == '*') return;  // a dropped line does not count
    auto nums = maptext::items(rest);
    // Entries count from 1. The loop in read_map_list stops at 120 entries, which bounds this
    // index.
    MapListEntry& m = p.map.MapList[static_cast<std::size_t>(++p.map.MapCount)];
    // load_map_file stores this padded name in the slot, and find_map_slot compares it whole.
    m.Name = text::pad(name, 12);
    m.Lat = nums.size() > 0 ? text::val(nums[0]) : 0;
    m.Lon = nums.size() > 1 ? text::val(nums[1]) : 0;
    m.Range = nums.size() > 2 ? text::val(nums[2]) : 0;
}

// Start-up learns of the failure through MapListMissing; the centre and range settings are not
// touched.
void refuse_to_run(Program& p) {
    Display& d = p.io.display;
    d.cls();
    d.print("Can't run without " + p.core.MapListFileName + " file!");
    d.present();
    p.core.LastErrorCode = fserr::FileNotFound;
    p.map.MapListMissing = true;
}

void warn_too_many(Program& p) {
    Display& d = p.io.display;
    d.cls();
    d.locate(12, 25);
    d.print("Too many MAPS in MAPLIST.map file");
    d.locate(14, 16);
    d.print("Remove mapnames for maps you dont need from the file.");
    p.io.clock.sleep(5);
}

}  // namespace

void read_map_list(Program& p) {
    FileSystem& fs = p.io.files;
    p.map.MapCount = 0;
    p.map.MapListMissing = false;
    if (fs.open(p.core.MapListFileName, OpenMode::Input, kListChannel) != fserr::None) {
        refuse_to_run(p);
        return;
    }
    std::string line;
    // Values that stand when the file ends before its third line.
    float head[3] = {0, 0, 64};
    for (float& h : head) {
        if (read_line(p, line)) h = maptext::leading_number(line);
    }
    // Line 4: a number, then the rest of that line is the first skipped line.
    bool begun = false;
    if (read_line(p, line)) {
        begun = text::trim(after_first_item(line)) == "* BEGIN *";
    }
    while (!begun && read_line(p, line)) begun = text::rtrim(line) == "* BEGIN *";
    // The limits are tested before the read, and blank or starred lines use up no entry.
    while (p.map.MapCount < p.settings.MaxMaps && p.map.MapCount < 120 && read_line(p, line)) {
        if (!text::trim(line).empty()) add_entry(p, line);
    }
    fs.close(kListChannel);

    p.settings.MapCenterLat = head[0];
    p.settings.MapCenterLon = head[1];
    p.settings.MapRange = power_of_two_below(head[2]);
    MapView& v = p.map.View;
    v.ListLat = head[0];
    v.ListLon = head[1];
    // Keeps the range as the file gives it, while MapRange holds the power of two: 100 here goes
    // with 64 there.
    v.ListRange = head[2];
    if (p.map.MapCount >= 118) warn_too_many(p);
    if (p.map.MapCount == 0)
        p.map.LoadNotice = " " + p.core.MapListFileName + " lists no map: there is nothing to draw";
}

// Relies on the list running from large maps to small, since each later match replaces the earlier
// one. A map qualifies when the offset of its centre in nautical miles (60 to a degree) plus the
// range is below its own range, on both axes. With the centre one degree north and a view of 128,
// 188 fits a map of 256 but not one of 128.
MapChoice most_detailed_map(const Program& p, float lat, float lon, float range) {
    MapChoice c;
    const float cos_lat = std::cos(lat / 57.296f);
    for (int k = 1; k <= p.map.MapCount; ++k) {
        const MapListEntry& m = p.map.MapList[static_cast<std::size_t>(k)];
        if (std::fabs(lon - m.Lon) * 60 * cos_lat + range < m.Range &&
            std::fabs(lat - m.Lat) * 60 + range < m.Range) {
            // The first match moves the default entry 1 into `previous`; later ones move the match
            // before them.
            c.previous = c.current;
            c.current = k;
            c.found = true;
        }
    }
    return c;
}

void choose_map(Program& p) {
    MapView& v = p.map.View;
    const float lat = p.settings.MapCenterLat;
    p.core.ScreenName = "MAP";
    v.cosLat = std::cos(lat / 57.296f);
    const MapChoice c = most_detailed_map(p, lat, p.settings.MapCenterLon, p.settings.MapRange);
    v.CurrentMap = c.current;
    // With no match, the earlier PreviousMap is kept.
    if (c.found) v.PreviousMap = c.previous;
}
