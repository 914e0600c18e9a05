/*
 * Reads two kinds of weather-service text and writes it into the station tables. One import turns
 * station list lines inside a window round the cursor into new or refreshed records; the other
 * finds records by the first four characters of the identifier and replaces their weather text.
 * The second adds no stations, so an observation takes effect just for a station that is in the
 * tables already. Both read line by line through kNwsChannel, close it and then replot the
 * stations from the tables.
 */
#include "files/nws_import.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "core/commands.h"
#include "core/error_trap.h"
#include "core/prompts.h"
#include "map/map_screen.h"
#include "stations/tables.h"

namespace {

constexpr std::string_view kStationList = "NWSposns.dat";
constexpr std::string_view kObservations = "NWSDATA.TXT";

// A field of blank-padded digits, or -1.
int digits_of(std::string_view field) {
    const std::string t = text::trim(field);
    // -1 keeps a blank or damaged field apart from a true 0. The fields passed in are four or five
    // columns wide, so v cannot overflow.
    if (t.empty()) return -1;
    int v = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Degrees as DDMM (or DDDMM): whole degrees, then whole minutes.
int ddmm(float degrees) {
    // Written so that a negative value and a NaN both give 0. Minutes are cut, not rounded, so
    // they stay below 60: 39.75 gives 39 * 100 + 45 = 3945.
    if (!(degrees > 0)) return 0;
    const float whole = std::floor(degrees);
    return static_cast<int>(whole) * 100 + static_cast<int>(std::floor((degrees - whole) * 60));
}

void row25_notice(Program& p, std::string_view notice) {
    Display& d = p.io.display;
    d.locate(25, 1);
    d.print(notice, false);
    d.box(0, row_line(p, 24) - 1, d.width() - 1, row_line(p, 25) - 1, 9);
    d.present();
}

// The slot for a station: its own when it is in the table already, else the
// next one, else (the table full) the last.
int slot_for(Program& p, const std::string& key, bool posits) {
    StationTables& t = p.tables;
    const int found = posits ? find_posit(p, key) : find_latest(p, key);
    if (found >= 1) return found;
    int& count = posits ? t.PositCount : t.LatestCount;
    const int most = posits ? kMaxPosits - 1 : kMaxLatest - 1;
    // count is a reference into the tables, so a new station raises the table's own count here and
    // the caller must fill the slot straight away. With the table full, a further new station
    // overwrites the last slot.
    if (count < most) ++count;
    return count;
}

// The edges can be compared as plain integers: minutes stay below 60, which keeps DDMM values in
// the order of the angles. West is the larger longitude here.
struct Window {
    int north, south, west, east;  // DDMM / DDDMM
};

Window window_round_cursor(Program& p) {
    // R refers to the setting itself, so the clamp to 32..256 stays in force after the import.
    float& R = p.settings.MapRange;
    R = std::clamp(R, 32.0f, 256.0f);
    const float lat = p.selection.CursorLat, lon = p.selection.CursorLon;
    float C = p.map.View.cosLat;
    if (!(C > 0.01f)) C = 0.01f;
    // The range counts 60 to a degree of latitude, and a degree of longitude shrinks by C. With R
    // 45, C 0.5 and the cursor at 39.0, 77.0 the edges are 3945, 3815, 7830 and 7530.
    return {ddmm(lat + R / 60), ddmm(lat - R / 60), ddmm(lon + R / (60 * C)),
            ddmm(lon - R / (60 * C))};
}

// The text between the n-th "/" and the next one (n from 1), or "".
std::string between_slashes(std::string_view s, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
        // at ends up just past the n-th slash. In "123/72/60/2712/012", n = 1 gives "72"; the text
        // after the last slash has no closing slash and gives "".
        at = s.find('/', at);
        if (at == std::string_view::npos) return "";
        ++at;
    }
    const std::size_t end = s.find('/', at);
    if (end == std::string_view::npos) return "";
    return std::string(s.substr(at, end - at));
}

}  // namespace

std::string nws_station_record(std::string_view line, std::string_view heard_time) {
    const int lat = digits_of(text::cols(line, 8, 11));
    const int lon = digits_of(text::cols(line, 13, 17));
    const std::string id = text::cols(line, 1, 5);
    if (lat < 0 || lon < 0 || text::trim(id).empty()) return "";
    const std::string description = text::rtrim(text::mid(line, 20));
    // With a six-character time the fields fall on fixed columns: the second time in 19-24,
    // latitude in 26-29, longitude in 35-39 and "_" in 44. import_nws_data depends on this, as it
    // looks for the "_" and writes over columns 21-24 and 45 on.
    return text::pad(text::pad(id, 10) + std::string(heard_time) + " *" + std::string(heard_time) +
                         "/" + text::zero_pad(lat, 4) + ".  N/" + text::zero_pad(lon, 5) +
                         ".  W_NWS in " + description,
                     kPositWidth);
}

std::string nws_weather_text(std::string_view line) {
    const std::size_t first = line.find('/');
    const std::string pressure =
        first == std::string_view::npos
            ? ""
            : std::string(line.substr(first >= 3 ? first - 3 : 0, std::min<std::size_t>(first, 3)));
    const std::string temperature = text::right("0" + between_slashes(line, 1), 3);
    const std::string dew = text::right("0" + between_slashes(line, 2), 3);
    std::string wind_direction, wind_speed;
    std::size_t third = std::string_view::npos;
    if (first != std::string_view::npos) {
        const std::size_t second = line.find('/', first + 1);
        if (second != std::string_view::npos) third = line.find('/', second + 1);
    }
    if (third != std::string_view::npos) {
        // third counts from 0 and mid from 1, hence + 2 for the character after the slash. From
        // "2712G20" this takes "27" and "12"; the gust is left behind.
        wind_direction = text::mid(line, static_cast<int>(third) + 2, 2);
        wind_speed = text::mid(line, static_cast<int>(third) + 4, 2);
    }
    const std::string direction = text::pad(wind_direction, 2) + "0";
    // These are text comparisons, which agree with the numbers while the fields are three digits
    // wide: 130 passes and 131 does not. A missing direction, "  0", sorts before the digits and
    // passes.
    if ("/D" + dew > "/D130" || "/T" + temperature > "/T130" || direction > "360")
        return "NWS Wx garbled..." + text::blanks(19);
    return direction + "/0" + text::pad(wind_speed, 2) + "/T" + temperature + "/D" + dew + "/P" +
           pressure + "/NWS data";
}

void import_nws_positions(Program& p) {
    row25_notice(p,
                 "Loading P-List with POSITIONS of all NWS stations in range...                  ");
    const Window w = window_round_cursor(p);
    FileSystem& files = p.io.files;
    p.core.CurrentFileName = std::string(kStationList);
    if (const int code = files.open(kStationList, OpenMode::Input, kNwsChannel)) {
        error_trap(p, code);
        clear_row25(p);
        return;
    }
    StationTables& t = p.tables;
    std::string line;
    int overlong = 0;
    while (!files.eof(kNwsChannel) && files.read_line(kNwsChannel, line) == 0) {
        // A line too long to be a station's is none; the lines after it are.
        if (files.cut(kNwsChannel)) {
            ++overlong;
            continue;
        }
        const int lat = digits_of(text::cols(line, 8, 11));
        const int lon = digits_of(text::cols(line, 13, 17));
        // A field digits_of could not read is -1, which fails here because ddmm gives no edge
        // below 0. Stations exactly on an edge are left out.
        if (!(w.south < lat && lat < w.north && w.east < lon && lon < w.west)) continue;
        const std::string record = nws_station_record(line, p.core.HeardTime);
        if (record.empty()) continue;
        const std::string key = text::left(record, 10);
        const int ps = slot_for(p, key, true);
        slot_of(t.PositList, ps) = record;
        slot_of(t.PositNextSend, ps) = 0;
        slot_of(t.PositPeriod, ps) = 8;
        // The latest table has its own count and order, so the slot is looked up again instead of
        // reusing ps.
        const int ls = slot_for(p, key, false);
        slot_of(t.LatestList, ls) =
            text::pad(text::left(record, 25) + text::rtrim(text::mid(line, 20)), kLatestWidth);
    }
    files.close(kNwsChannel);
    clear_row25(p);
    plot_all_stations(p);
    if (overlong > 0)
        hold_row25_notice(p, std::string(kStationList) + ": " + std::to_string(overlong) +
                                 (overlong == 1 ? " line" : " lines") +
                                 " too long for a station's skipped");
    p.io.display.present();
}

void import_nws_data(Program& p) {
    std::string name =
        text::trim(ask_line(p, "Enter filename for NWS data if other than NWSDATA.TXT "));
    if (name.empty()) name = std::string(kObservations);
    close_prompt(p);
    FileSystem& files = p.io.files;
    p.core.CurrentFileName = name;
    if (const int code = files.open(name, OpenMode::Input, kNwsChannel)) {
        error_trap(p, code);
        return;
    }
    row25_notice(p,
                 "Parsing NWS data for all stations in P-List...                                 ");
    StationTables& t = p.tables;
    // The search starts at the first weather station, or at the first station
    // when there is none (slot 0 is this station, whose record goes on the air:
    // an observation never rewrites it).
    int start = 1;
    for (int s = 1; s <= t.PositCount; ++s) {
        if (text::at(slot_of(t.PositList, s), 44) == '_') {
            start = s;
            break;
        }
    }
    int last_matched = 0;
    std::string line;
    while (!files.eof(kNwsChannel) && files.read_line(kNwsChannel, line) == 0) {
        const std::string id = text::left(line, 4);
        if (text::trim(id).empty()) continue;
        for (int s = start; s <= t.PositCount; ++s) {
            std::string& record = slot_of(t.PositList, s);
            if (text::left(record, 4) != id) continue;
            text::put(record, 21, text::pad(text::cols(line, 8, 11), 4));
            // Columns 1-44, with the call, times and position, stay. The weather replaces whatever
            // stood from 45 on, so repeated imports do not pile up text.
            record = text::pad(text::left(record, 44) + nws_weather_text(line), kPositWidth);
            last_matched = s;
            break;
        }
        if (last_matched == 0) continue;
        const std::string stamp = text::cols(slot_of(t.PositList, last_matched), 21, 24);
        for (int s = 1; s <= t.LatestCount; ++s) {
            std::string& record = slot_of(t.LatestList, s);
            if (text::left(record, 4) != id) continue;
            record =
                text::pad(text::left(record, 25) + text::cols(line, 5, 7) + text::mid(line, 13),
                          kLatestWidth);
            text::put(record, 21, stamp);
        }
    }
    files.close(kNwsChannel);
    clear_row25(p);
    plot_all_stations(p);
    p.io.display.present();
}
