#pragma once
// Plane geometry of the map maker: longitudes east positive while a map is
// built (they turn west positive only when a file is written).

#include <vector>

namespace mapmake {

struct GeoPoint {
    double lon = 0;  // degrees, east positive
    double lat = 0;
};

using Polyline = std::vector<GeoPoint>;

// The box a map covers, in degrees, with longitudes already shifted so that
// the map's centre longitude lies between west and east.
struct Box {
    double west = 0, east = 0, south = 0, north = 0;
    bool contains(const GeoPoint& p) const {
        return p.lon >= west && p.lon <= east && p.lat >= south && p.lat <= north;
    }
};

// Moves every longitude into centre - 180 .. centre + 180; a line that jumps
// across the far meridian is cut there, with a point on each side of the cut.
std::vector<Polyline> shift_to_centre(const Polyline& line, double centre_lon);

// Cuts a line to the box: every segment is intersected with the box edges,
// and a line that leaves and re-enters becomes several lines.
std::vector<Polyline> clip_to_box(const Polyline& line, const Box& box);

// Douglas-Peucker on a plane where a degree of longitude counts cos_lat of
// a degree of latitude; the tolerance is in degrees of latitude.
Polyline simplify(const Polyline& line, double tolerance, double cos_lat);

// Length of a line in degrees of latitude on the same plane.
double line_length(const Polyline& line, double cos_lat);

// Distance in nautical miles on that plane (one degree of latitude = 60).
double plane_distance_nm(const GeoPoint& a, const GeoPoint& b, double cos_lat);

}  // namespace mapmake

namespace mapmake {

// Joins lines that meet end to end where no third line meets them, so that
// a coast cut into many pieces (at every border that reaches it) becomes
// one line again; lines keep the order of their first piece.
std::vector<Polyline> merge_lines(const std::vector<Polyline>& lines);

}  // namespace mapmake
