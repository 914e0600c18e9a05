#pragma once
// One map file: the coverage box, the choice of units, the clipped and
// simplified vectors within the point budget, the labels, and the text.

#include <string>
#include <vector>

#include "geometry.h"
#include "labels.h"
#include "sources.h"

namespace mapmake {

// The station keeps at most this many records of one map, pen records and
// the record that opens the label section included.
constexpr size_t kMaxRecords = 1500;
// Integer coordinates are 16 bits wide; a margin keeps V-scaling and
// rounding clear of the limit.
constexpr double kMaxUnits = 30000.0;

// Pen colours of the feature classes the station knows.
constexpr int kCoastColour = 10;
constexpr int kBorderColour = 6;
constexpr int kWaterColour = 11;

struct Layer {
    std::string name;
    int colour = kCoastColour;
    SourceData data;
    // Simplified with this many times the map's tolerance: a layer of lesser
    // lines (inner borders) leaves more of the point budget to the others.
    double coarse = 1;
};

struct PlaceSet {
    std::string name;
    bool upper_case = false;
    double min_population = 0;
    std::vector<Place> places;
};

struct MapRequest {
    std::string file;  // DOS-style name inside MAPS
    double lat = 0;
    double lon = 0;       // east positive
    double range_nm = 0;  // half-size of the coverage, nautical miles
    std::vector<const Layer*> layers;
    std::vector<const PlaceSet*> place_sets;
};

// A record of the map file: x = 0 is a pen record carrying a colour.
struct Record {
    int x = 0;
    int y = 0;
    int colour = 0;
};

struct BuiltMap {
    MapRequest req;
    Box box;
    double origin_lat = 0;        // north-west corner, degrees
    double origin_lon_west = 0;   // west positive, on the same side as the centre
    double units = 1;             // units per degree
    double tolerance = 0;         // simplification used, degrees of latitude
    std::vector<Record> records;  // starts with a pen record; no label-section record
    std::vector<MapLabel> labels;
};

// The coverage: range / 60 degrees of latitude either side of the centre,
// range / (60 cos lat) of longitude, cut to the poles and to one turn.
Box coverage_box(double lat, double lon_east, double range_nm);

// Units per degree: the finest step of a fixed ladder whose coordinates
// still fit 16 bits over the box (so small maps draw down to small ranges).
double units_for_box(const Box& box);

// The valid DOS name of a map file (8.3, letters, digits, "-" and "_"),
// upper-cased; throws std::invalid_argument otherwise.
std::string dos_map_name(const std::string& name);

BuiltMap build_map(const MapRequest& req);

// Text of the map file; `credit` goes on the header line the station skips.
std::string map_file_text(const BuiltMap& map, const std::string& credit);

// "NAME, lat, lon, range" with the longitude west positive.
std::string map_list_line(const BuiltMap& map);

struct DefaultView {
    double lat = 39;
    double lon_east = -96;
    double range = 2048;
};

// The map list: the default view, the notes, "* BEGIN *", then the maps
// from the largest coverage to the smallest.
std::string map_list_text(const DefaultView& view, const std::vector<std::string>& notes,
                          std::vector<const BuiltMap*> maps);

// A number as the station writes it, without the surrounding blanks.
std::string number_text(double v);

}  // namespace mapmake
