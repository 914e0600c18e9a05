#pragma once
// A reader of map files and map lists that follows the station's reading
// rules, so that what the map maker writes can be checked as the station
// will see it.

#include <string>
#include <vector>

namespace mapmake {

struct ReadRecord {
    long x = 0;
    long y = 0;
    long colour = 0;  // pen records only
};

struct ReadLabel {
    std::string text;
    double lat = 0;
    double lon_west = 0;
    double max_range = 0;
};

struct ReadMap {
    double origin_lat = 0;
    double origin_lon_west = 0;
    double units = 0;
    std::vector<ReadRecord> records;  // every record, pens and the label-section record included
    std::vector<ReadLabel> labels;
};

struct ListEntry {
    std::string name;
    double lat = 0;
    double lon_west = 0;
    double range = 0;
};

struct ReadList {
    double lat = 0, lon_west = 0, range = 0;
    std::vector<ListEntry> maps;
};

// Both return false with a reason for a file the station could not use.
bool read_map_text(const std::string& text, ReadMap& out, std::string& error);
bool read_list_text(const std::string& text, ReadList& out, std::string& error);

// Reads a whole file; false when it cannot be opened.
bool read_file(const std::string& path, std::string& contents);

}  // namespace mapmake
