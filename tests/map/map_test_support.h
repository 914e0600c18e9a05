#pragma once
// Small helpers shared by the map tests: the map sets they read, PositList
// records built by column.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/text.h"
#include "platform/memory_file_system.h"

namespace maptest {

// A file of the source tree, by its path from the top ("data/MAPLIST.tko").
inline std::string source_file(const std::string& path) {
    std::ifstream in(std::string(TEKO_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A file of the hand-made map set in tests/map/fixtures.
inline std::string fixture(const std::string& name) {
    return source_file("tests/map/fixtures/" + name);
}

// The map list and every map file that ship in data/, put where the station
// reads them ("MAPLIST.tko", "MAPS\NAME").
inline void put_bundled_maps(MemoryFileSystem& fs) {
    fs.put("MAPLIST.tko", source_file("data/MAPLIST.tko"));
    const std::filesystem::path maps = std::filesystem::path(TEKO_SOURCE_DIR) / "data" / "MAPS";
    for (const auto& f : std::filesystem::directory_iterator(maps)) {
        const std::string name = f.path().filename().string();
        fs.put("MAPS\\" + name, source_file("data/MAPS/" + name));
    }
}

struct Station {
    std::string call = "W3ABC";
    std::string heard = "221200";  // DDHHMM last received
    char kind = '!';
    std::string stamp = "221200";  // report time
    std::string lat = "3915.00N";
    char table = '/';
    std::string lon = "07630.00W";
    char symbol = '>';
    std::string course = "000";
    std::string speed = "000";
    std::string extra;  // columns 52 on: " BBB/NRQ" for DF reports
};

inline Station station(std::string call, char kind, std::string lat, std::string lon, char symbol,
                       std::string course = "000", std::string speed = "000",
                       std::string extra = "") {
    Station s;
    s.call = std::move(call);
    s.kind = kind;
    s.lat = std::move(lat);
    s.lon = std::move(lon);
    s.symbol = symbol;
    s.course = std::move(course);
    s.speed = std::move(speed);
    s.extra = std::move(extra);
    return s;
}

inline std::string record(const Station& s) {
    std::string r = text::blanks(80);
    text::put(r, 1, text::pad(s.call, 9));
    text::put(r, 11, s.heard);
    text::put(r, 18, std::string(1, s.kind));
    text::put(r, 19, s.stamp);
    text::put(r, 25, "/");
    text::put(r, 26, s.lat);
    text::put(r, 34, std::string(1, s.table));
    text::put(r, 35, s.lon);
    text::put(r, 44, std::string(1, s.symbol));
    text::put(r, 45, s.course + "/" + s.speed);
    if (!s.extra.empty()) text::put(r, 52, s.extra);
    return r;
}

}  // namespace maptest
