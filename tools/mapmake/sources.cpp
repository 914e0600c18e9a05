// Source dispatch, the shapefile reader and the middle of a named area.
#include "sources.h"

#include <shapefil.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace mapmake {

// Defined in sources_json.cpp and declared here instead of in sources.h, so the two signatures
// have to be kept the same by hand or the link fails.
SourceData read_json_source(const SourceRequest& req);

namespace {

// Lowers only the letters of s, so tail must be given in lower case: "A.SHP" ends with ".shp", but
// nothing ends with ".SHP".
bool ends_with(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = s[s.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

// Shapefiles in a projected system would come out as nonsense degrees.
void refuse_projected(const std::string& shp_path) {
    // Cuts four characters, which relies on read_source having matched ".shp" first. A missing
    // .prj is accepted, since the file is optional.
    std::string prj = shp_path.substr(0, shp_path.size() - 4) + ".prj";
    std::ifstream in(prj);
    if (!in) return;
    std::string text, line;
    while (std::getline(in, line)) text += line;
    if (text.find("PROJCS") != std::string::npos)
        throw std::runtime_error(shp_path +
                                 ": projected coordinates; reproject to longitude/latitude "
                                 "(WGS 84) first");
}

// These closers let std::unique_ptr release the shapelib handles on each way out of
// read_shapefile, including the throws in the middle of the loop.
struct ShpCloser {
    void operator()(SHPInfo* h) const { SHPClose(h); }
};
struct DbfCloser {
    void operator()(DBFInfo* h) const { DBFClose(h); }
};
struct ObjCloser {
    void operator()(SHPObject* o) const { SHPDestroyObject(o); }
};

// Walks the records once. Each record passes the where filter, gives its parts as lines unless it
// is a point shape, and then gives a place if it has a name and is a point or polygon.
SourceData read_shapefile(const SourceRequest& req) {
    refuse_projected(req.path);
    std::unique_ptr<SHPInfo, ShpCloser> shp(SHPOpen(req.path.c_str(), "rb"));
    if (!shp) throw std::runtime_error(req.path + ": cannot open shapefile");
    std::unique_ptr<DBFInfo, DbfCloser> dbf;
    int name_field = -1, weight_field = -1, where_field = -1;
    // The .dbf is opened only when a name or filter needs it, so a plain layer works from the .shp
    // alone. Below, a field index of 0 or more therefore implies an open dbf.
    if (!req.name_field.empty() || !req.where_field.empty()) {
        dbf.reset(DBFOpen(req.path.c_str(), "rb"));
        if (!dbf) throw std::runtime_error(req.path + ": cannot open the .dbf beside it");
    }
    if (!req.where_field.empty()) {
        where_field = DBFGetFieldIndex(dbf.get(), req.where_field.c_str());
        if (where_field < 0) throw std::runtime_error(req.path + ": no field " + req.where_field);
    }
    if (!req.name_field.empty()) {
        name_field = DBFGetFieldIndex(dbf.get(), req.name_field.c_str());
        if (name_field < 0) throw std::runtime_error(req.path + ": no field " + req.name_field);
        // Unlike the name and filter fields, an absent weight field is no error: the index stays
        // -1 and population stays 0.
        if (!req.weight_field.empty())
            weight_field = DBFGetFieldIndex(dbf.get(), req.weight_field.c_str());
    }
    int count = 0, type = 0;
    SHPGetInfo(shp.get(), &count, &type, nullptr, nullptr);
    SourceData out;
    for (int i = 0; i < count; ++i) {
        if (!req.where_field.empty()) {
            // Record i of the .dbf belongs to shape i, so the filter can run before the shape is
            // read.
            const char* v = DBFReadStringAttribute(dbf.get(), i, where_field);
            if (!passes_filter(req, v ? v : "")) continue;
        }
        std::unique_ptr<SHPObject, ObjCloser> obj(SHPReadObject(shp.get(), i));
        if (!obj || obj->nVertices <= 0) continue;
        std::vector<Polyline> parts;
        for (int part = 0; part < std::max(obj->nParts, 1); ++part) {
            // A shape without a part table counts as one part over all its vertices. Otherwise a
            // part ends where the next starts: 10 vertices with starts 0 and 6 give 0 to 5 and 6
            // to 9.
            int from = obj->nParts > 0 ? obj->panPartStart[part] : 0;
            int to = (obj->nParts > 0 && part + 1 < obj->nParts) ? obj->panPartStart[part + 1]
                                                                 : obj->nVertices;
            if (from < 0 || to > obj->nVertices || from >= to) continue;
            Polyline l;
            for (int v = from; v < to; ++v) {
                const double x = obj->padfX[v], y = obj->padfY[v];
                // A coarse bound that catches broken numbers and large projected values: a
                // northing of 4500000 metres is refused. It does not hold positions to -180..180.
                if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 ||
                    std::fabs(y) > 1e6)
                    throw std::runtime_error(req.path +
                                             ": a position is far outside longitude/latitude");
                l.push_back({x, y});
            }
            parts.push_back(std::move(l));
        }
        bool points = obj->nSHPType == SHPT_POINT || obj->nSHPType == SHPT_MULTIPOINT ||
                      obj->nSHPType == SHPT_POINTZ || obj->nSHPType == SHPT_POINTM ||
                      obj->nSHPType == SHPT_MULTIPOINTZ || obj->nSHPType == SHPT_MULTIPOINTM;
        bool polygon = obj->nSHPType == SHPT_POLYGON || obj->nSHPType == SHPT_POLYGONZ ||
                       obj->nSHPType == SHPT_POLYGONM;
        if (!points)
            for (const Polyline& l : parts) out.lines.push_back(l);
        // Comes after the lines are stored, so a record without a name still draws. The test of
        // name_field must stay first, because dbf may be null when it is -1.
        if (name_field < 0 || DBFIsAttributeNULL(dbf.get(), i, name_field)) continue;
        Place pl;
        const char* name = DBFReadStringAttribute(dbf.get(), i, name_field);
        // Copied at once, because shapelib returns a pointer into its own buffer, which the next
        // attribute read may overwrite.
        pl.name = name ? name : "";
        if (weight_field >= 0) pl.population = DBFReadDoubleAttribute(dbf.get(), i, weight_field);
        if (points) {
            // A multipoint is placed at its first point.
            pl.at = {obj->padfX[0], obj->padfY[0]};
        } else if (polygon) {
            place_of_rings(parts, pl.at, pl.area_nm2);
        } else {
            continue;  // a named road or river gets no label
        }
        if (!pl.name.empty()) out.places.push_back(pl);
    }
    return out;
}

// A ring with its longitudes made continuous: a step of more than half a
// turn between two points is a crossing of the 180th meridian, not a line
// round the world, so the points after it move a whole turn back.
Polyline unwrapped(const Polyline& r) {
    Polyline out = r;
    for (size_t i = 1; i < out.size(); ++i) {
        const double step = out[i].lon - out[i - 1].lon;
        // The step is taken from the point before as already shifted, so a shift carries on along
        // the ring. From 179 to -179 the step is -358, which rounds to -1 turn, and the point
        // becomes 181.
        out[i].lon -= 360.0 * std::round(step / 360.0);
    }
    return out;
}

// Signed area (square degrees, planar) and centroid of a closed ring,
// computed in a longitude frame continuous across the 180th meridian (the
// centroid is then brought back into -180..180).
double ring_area(const Polyline& ring, GeoPoint& centre) {
    const Polyline r = unwrapped(ring);
    double a = 0, cx = 0, cy = 0;
    // Relative to the first point, so that big longitudes lose no precision.
    const GeoPoint o = r.empty() ? GeoPoint{} : r.front();
    // Sums over the stored edges only, so the ring must repeat its first point at the end; no
    // closing edge is added.
    for (size_t i = 0; i + 1 < r.size(); ++i) {
        const double x0 = r[i].lon - o.lon, y0 = r[i].lat - o.lat;
        const double x1 = r[i + 1].lon - o.lon, y1 = r[i + 1].lat - o.lat;
        // The shoelace sum. For the square (0,0), (2,0), (2,2), (0,2), (0,0) the cross terms are
        // 0, 4, 4, 0, so a is 4 after halving; cx is 24 and 24 / (6 * 4) puts the centre at 1.
        // Reversing the ring flips the signs of both a and cx, so the centre stays.
        const double cross = x0 * y1 - x1 * y0;
        a += cross;
        cx += (x0 + x1) * cross;
        cy += (y0 + y1) * cross;
    }
    a /= 2.0;
    // A ring with no area, such as one folded onto itself or with fewer than three points, would
    // divide by zero below, so its first point serves as the centre.
    if (std::fabs(a) < 1e-12) {
        centre = ring.empty() ? GeoPoint{} : ring.front();
        return 0;
    }
    double lon = o.lon + cx / (6.0 * a);
    // Undoes the frame of unwrapped: a centre at 181 becomes -179.
    lon -= 360.0 * std::round(lon / 360.0);
    centre = {lon, o.lat + cy / (6.0 * a)};
    return a;
}

}  // namespace

// Compares value with each whole piece between the bars, so "V1|V2" takes V1 but not V. The loop
// runs to i == v.size() so that an empty list still offers one empty piece, which matches an empty
// value.
bool passes_filter(const SourceRequest& req, const std::string& value) {
    if (req.where_field.empty()) return true;
    size_t i = 0;
    const std::string& v = req.where_values;
    while (i <= v.size()) {
        size_t j = v.find('|', i);
        if (j == std::string::npos) j = v.size();
        if (v.compare(i, j - i, value) == 0) return true;
        i = j + 1;
    }
    return false;
}

void place_of_rings(const std::vector<Polyline>& rings, GeoPoint& centre, double& area_nm2) {
    // Below any real area, so that even a ring of area 0 supplies a centre. With no rings at all
    // the centre stays at its default and the area at 0.
    double best = -1;
    area_nm2 = 0;
    centre = {};
    for (const Polyline& r : rings) {
        GeoPoint c;
        // A degree of latitude is 60 nautical miles, hence 60 * 60 = 3600 to the square degree,
        // shrunk by the cosine of the latitude: at 60 degrees one square degree is 1800. The sign
        // of a only tells the ring's direction, so it is dropped.
        double a = ring_area(r, c);
        // Square degrees to square nautical miles at the ring's latitude.
        double nm2 = std::fabs(a) * 3600.0 * std::cos(c.lat * M_PI / 180.0);
        area_nm2 += nm2;  // ring orientation differs between formats; holes are rare
        if (nm2 > best) {
            best = nm2;
            centre = c;
        }
    }
}

SourceData read_source(const SourceRequest& req) {
    if (ends_with(req.path, ".shp")) return read_shapefile(req);
    return read_json_source(req);
}

}  // namespace mapmake
