// TopoJSON and GeoJSON readers.
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "sources.h"

namespace mapmake {

using nlohmann::json;

namespace {

// Marked noreturn so that load_json needs no return value after its catch. The path goes first in
// the message, and read_json_source looks for it there.
[[noreturn]] void fail(const std::string& path, const std::string& why) {
    throw std::runtime_error(path + ": " + why);
}

// Throws without the file name, which read_json_source adds. TopoJSON positions pass through here
// too, where the numbers may be quantized steps instead of degrees.
GeoPoint position(const json& p) {
    if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number())
        throw std::runtime_error("a position is not [lon, lat]");
    GeoPoint q{p[0].get<double>(), p[1].get<double>()};
    if (!std::isfinite(q.lon) || !std::isfinite(q.lat) || std::fabs(q.lon) > 1e6 ||
        std::fabs(q.lat) > 1e6)
        throw std::runtime_error("a position is far outside longitude/latitude");
    return q;
}

std::string property_text(const json& feature, const std::string& field) {
    if (field.empty()) return {};
    // "id" is read from the feature itself, where GeoJSON and TopoJSON keep it, and not from its
    // properties.
    if (field == "id") {
        if (!feature.contains("id")) return {};
        const json& id = feature["id"];
        return id.is_string() ? id.get<std::string>() : id.dump();
    }
    auto props = feature.find("properties");
    if (props == feature.end() || !props->is_object()) return {};
    auto v = props->find(field);
    if (v == props->end() || v->is_null()) return {};
    // Values other than strings are compared as their JSON text, so where=F:3 matches both the
    // number 3 and the string "3".
    return v->is_string() ? v->get<std::string>() : v->dump();
}

double property_number(const json& feature, const std::string& field) {
    if (field.empty()) return 0;
    auto props = feature.find("properties");
    if (props == feature.end() || !props->is_object()) return 0;
    auto v = props->find(field);
    if (v == props->end()) return 0;
    if (v->is_number()) return v->get<double>();
    // atof reads the leading number and gives 0 when there is none, so a string such as "1200
    // people" counts as 1200.
    if (v->is_string()) return std::atof(v->get<std::string>().c_str());
    return 0;
}

// Adds at most one place for a geometry. A point wins over rings, a name is required, and a
// geometry with neither points nor rings, such as a line, gets no label.
void add_place(SourceData& out, const json& feature, const SourceRequest& req,
               const std::vector<Polyline>& rings, const std::vector<GeoPoint>& points) {
    std::string name = property_text(feature, req.name_field);
    if (name.empty()) return;
    Place pl;
    pl.name = name;
    pl.population = property_number(feature, req.weight_field);
    if (!points.empty()) {
        pl.at = points.front();
    } else if (!rings.empty()) {
        place_of_rings(rings, pl.at, pl.area_nm2);
    } else {
        return;
    }
    out.places.push_back(pl);
}

json load_json(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path, "cannot open");
    try {
        return json::parse(in);
    } catch (const json::exception& e) {
        fail(path, std::string("not valid JSON: ") + e.what());
    }
}

// ---- GeoJSON ----

struct GeoJsonWalk {
    // Both members are references to objects owned by the caller, so a walk must not outlive
    // read_json_source.
    const SourceRequest& req;
    SourceData& out;

    Polyline line_of(const json& coords) {
        Polyline l;
        if (!coords.is_array()) throw std::runtime_error("coordinates are not an array");
        for (const json& p : coords) l.push_back(position(p));
        return l;
    }

    // Turns one geometry into lines and at most one place, using feature only for its name and
    // weight. A geometry that is not an object, such as the null GeoJSON allows, is passed over.
    void geometry(const json& g, const json& feature) {
        if (!g.is_object()) return;
        std::string type = g.value("type", "");
        std::vector<Polyline> rings;
        std::vector<GeoPoint> points;
        const json empty = json::array();
        // Missing coordinates act as an empty array: a Point then fails in position, while the
        // types that loop over c yield nothing.
        const json& c = g.contains("coordinates") ? g["coordinates"] : empty;
        if (type == "Point") {
            points.push_back(position(c));
        } else if (type == "MultiPoint") {
            for (const json& p : c) points.push_back(position(p));
        } else if (type == "LineString") {
            out.lines.push_back(line_of(c));
        } else if (type == "MultiLineString") {
            for (const json& l : c) out.lines.push_back(line_of(l));
        } else if (type == "Polygon") {
            // Polygon rings are held back from out.lines because add_place needs them as well;
            // they are added to the lines at the end.
            for (const json& r : c) rings.push_back(line_of(r));
        } else if (type == "MultiPolygon") {
            for (const json& poly : c)
                for (const json& r : poly) rings.push_back(line_of(r));
        } else if (type == "GeometryCollection") {
            // Members share the feature, so each point or polygon in a named collection adds a
            // place of the same name.
            for (const json& sub : g.value("geometries", empty)) geometry(sub, feature);
            return;
        } else {
            throw std::runtime_error("unknown geometry type " + type);
        }
        for (const Polyline& r : rings) out.lines.push_back(r);
        add_place(out, feature, req, rings, points);
    }

    void any(const json& j) {
        std::string type = j.value("type", "");
        if (type == "FeatureCollection") {
            for (const json& f : j.value("features", json::array())) any(f);
        } else if (type == "Feature") {
            // The filter is tested on features only. A bare geometry at the top of the file has no
            // properties, so it is drawn unfiltered and gets no name.
            if (!passes_filter(req, property_text(j, req.where_field))) return;
            if (j.contains("geometry")) geometry(j["geometry"], j);
        } else {
            geometry(j, json::object());
        }
    }
};

// ---- TopoJSON ----

struct TopoWalk {
    const SourceRequest& req;
    SourceData& out;
    // Filled by decode, which must run before geometry, since arc_index checks against its size.
    // geometry then fills users, and lines reads both, so it comes last.
    std::vector<Polyline> arcs;
    bool quantized = false;
    double sx = 1, sy = 1, tx = 0, ty = 0;
    // For each arc, the features that use it (by their order in the file).
    std::map<size_t, std::set<size_t>> users;
    // Numbers the geometries that pass the filter, not the names in the file. Nothing resets it
    // between objects, so two objects using one arc count as two users.
    size_t feature_no = 0;

    void decode(const json& topo) {
        if (topo.contains("transform")) {
            const json& t = topo["transform"];
            sx = t.at("scale").at(0).get<double>();
            sy = t.at("scale").at(1).get<double>();
            tx = t.at("translate").at(0).get<double>();
            ty = t.at("translate").at(1).get<double>();
            quantized = true;
        }
        // With a transform, each position is a step from the one before, and the sums start again
        // at 0 for each arc. With scale 0.01 and translate -180, x steps of 100 and 5 give the
        // sums 100 and 105, hence -179 and -178.95.
        for (const json& a : topo.at("arcs")) {
            Polyline l;
            double x = 0, y = 0;
            for (const json& p : a) {
                GeoPoint q = position(p);
                if (quantized) {
                    x += q.lon;
                    y += q.lat;
                    l.push_back({x * sx + tx, y * sy + ty});
                } else {
                    l.push_back(q);
                }
            }
            arcs.push_back(std::move(l));
        }
    }

    // Unlike arc positions, a point's quantized coordinates are absolute, so they are scaled
    // without summing.
    GeoPoint point(const json& p) {
        GeoPoint q = position(p);
        return quantized ? GeoPoint{q.lon * sx + tx, q.lat * sy + ty} : q;
    }

    size_t arc_index(const json& i) {
        long long v = i.get<long long>();
        // A negative index is the bitwise complement of the arc's number: -1 means arc 0 and -4
        // means arc 3. Plain negation would be off by one and could not reverse arc 0.
        size_t k = static_cast<size_t>(v < 0 ? ~v : v);
        if (k >= arcs.size()) throw std::runtime_error("arc index out of range");
        return k;
    }

    // Joins the arcs of a ring or line, reversing those given as ~i.
    Polyline join(const json& list) {
        Polyline l;
        for (const json& i : list) {
            size_t k = arc_index(i);
            // Recorded even when the caller ignores the joined line, because lines() draws from
            // users alone. An arc used twice by one feature counts once, as users holds sets.
            users[k].insert(feature_no);
            Polyline a = arcs[k];
            if (i.get<long long>() < 0) std::reverse(a.begin(), a.end());
            // Each arc starts at the point where the one before ended, so that point is skipped:
            // arcs of 4 and 3 points join into 6.
            size_t from = l.empty() ? 0 : 1;
            for (size_t n = from; n < a.size(); ++n) l.push_back(a[n]);
        }
        return l;
    }

    void geometry(const json& g) {
        std::string type = g.value("type", "");
        const json empty = json::array();
        const json& a = g.contains("arcs") ? g["arcs"] : empty;
        std::vector<Polyline> rings;
        std::vector<GeoPoint> points;
        if (type == "GeometryCollection") {
            // Returns before the filter and the count, so each member is tested on its own
            // properties and gets its own number.
            for (const json& sub : g.value("geometries", empty)) geometry(sub);
            return;
        }
        if (!passes_filter(req, property_text(g, req.where_field))) return;
        if (type == "Point") {
            points.push_back(point(g.at("coordinates")));
        } else if (type == "MultiPoint") {
            for (const json& p : g.at("coordinates")) points.push_back(point(p));
        } else if (type == "LineString") {
            // Called for its entry in users; the joined line itself is not needed, because a line
            // gets no label.
            join(a);
        } else if (type == "MultiLineString") {
            for (const json& l : a) join(l);
        } else if (type == "Polygon") {
            for (const json& r : a) rings.push_back(join(r));
        } else if (type == "MultiPolygon") {
            for (const json& poly : a)
                for (const json& r : poly) rings.push_back(join(r));
        } else if (!type.empty()) {
            throw std::runtime_error("unknown geometry type " + type);
        }
        add_place(out, g, req, rings, points);
        ++feature_no;
    }

    // Draws whole arcs instead of joined rings, so a border between two areas comes out once. If
    // features 0 and 1 both use arc 5, Shared takes it and Single does not. Features dropped by
    // the filter were never recorded, so an arc beside one can count as Single.
    void lines() {
        for (const auto& [k, who] : users) {
            bool take = req.arcs == ArcSelection::All ||
                        (req.arcs == ArcSelection::Shared && who.size() >= 2) ||
                        (req.arcs == ArcSelection::Single && who.size() == 1);
            if (take && arcs[k].size() >= 2) out.lines.push_back(arcs[k]);
        }
    }
};

}  // namespace

SourceData read_json_source(const SourceRequest& req) {
    json j = load_json(req.path);
    SourceData out;
    try {
        if (j.value("type", "") == "Topology") {
            // Initialised by position, so the values must follow the order of the members of
            // TopoWalk.
            TopoWalk w{req, out, {}, false, 1, 1, 0, 0, {}, 0};
            w.decode(j);
            const json& objects = j.at("objects");
            if (!req.object.empty()) {
                if (!objects.contains(req.object)) fail(req.path, "no object " + req.object);
                w.geometry(objects[req.object]);
            } else {
                for (const auto& [name, obj] : objects.items()) w.geometry(obj);
            }
            w.lines();
        } else {
            GeoJsonWalk w{req, out};
            w.any(j);
        }
    } catch (const json::exception& e) {
        fail(req.path, e.what());
    } catch (const std::runtime_error& e) {
        std::string what = e.what();
        // Messages from fail already begin with the path and pass unchanged; those from position
        // and the walks do not, and get it here.
        if (what.rfind(req.path, 0) == 0) throw;
        fail(req.path, what);
    }
    return out;
}

}  // namespace mapmake
