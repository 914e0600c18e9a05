#pragma once
// Reading GIS data: TopoJSON, GeoJSON and ESRI shapefiles become plain lines
// (for the vectors) and places (for the labels).

#include <string>
#include <vector>

#include "geometry.h"

namespace mapmake {

// Which TopoJSON arcs make a layer: every arc once, only the arcs two
// features share (borders between them), or only the arcs of one feature.
enum class ArcSelection { All, Shared, Single };

struct SourceRequest {
    std::string path;
    std::string object;  // TopoJSON object; empty = every object
    ArcSelection arcs = ArcSelection::All;
    std::string name_field;    // property naming a place; empty = no places
    std::string weight_field;  // property with the population; empty = area
    // Only features whose property where_field is one of where_values
    // ("a|b|c"); an empty field takes every feature.
    std::string where_field;
    std::string where_values;
};

// True when a feature's property text passes the req's where filter.
bool passes_filter(const SourceRequest& req, const std::string& value);

// A named place: a point feature, or the middle of a named area.
struct Place {
    std::string name;  // as the data has it (UTF-8)
    GeoPoint at;
    double population = 0;  // people, when the data gives it
    double area_nm2 = 0;    // area of the feature, for named areas
};

struct SourceData {
    std::vector<Polyline> lines;
    std::vector<Place> places;
};

// Reads a source by its file name: .shp is a shapefile, .json/.topojson with
// "type":"Topology" is TopoJSON, anything else JSON is GeoJSON. Throws
// std::runtime_error with the file name on any failure.
SourceData read_source(const SourceRequest& req);

// The centre of the largest ring and the area of all rings together.
void place_of_rings(const std::vector<Polyline>& rings, GeoPoint& centre, double& area_nm2);

}  // namespace mapmake
