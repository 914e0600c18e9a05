/*
 * Turns a request for one map into its finished contents and writes these out as text. build_map
 * fixes the box, then the units, then the origin corner, since each is worked out from the one
 * before. Only then are the lines clipped, simplified until they fit the record limit, and the
 * labels picked. The text functions format what BuiltMap holds and compute nothing new. Longitudes
 * are east positive inside and change sign on output, except origin_lon_west, which is stored west
 * positive.
 */
#include "mapfile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/text.h"

namespace mapmake {

namespace {

// Lines shorter than this many tolerances are left out.
constexpr double kSliverFactor = 2.5;

// Moves lon by whole turns to within 180 degrees of centre. fmod keeps the sign of the difference,
// so both corrections are needed: lon -179 near centre 179 gives -358, then 2, and the result is
// 181.
double wrap_near(double lon, double centre) {
    double d = std::fmod(lon - centre, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return centre + d;
}

double cos_deg(double lat) { return std::cos(lat * M_PI / 180.0); }

// The same number as the station reads it back from the text written.
double as_written(double v) { return text::val(number_text(v)); }

struct ColouredLine {
    int colour;
    double coarse;
    Polyline line;
};

// Clipping does not depend on the tolerance, so it is done once here, and fit_vectors encodes the
// result as often as it needs. Pieces keep the order of the layers in the request, which becomes
// their order in the file.
std::vector<ColouredLine> clipped_lines(const MapRequest& req, const Box& box) {
    std::vector<ColouredLine> out;
    for (const Layer* layer : req.layers) {
        for (const Polyline& src : layer->data.lines) {
            for (const Polyline& piece : shift_to_centre(src, req.lon)) {
                for (Polyline& part : clip_to_box(piece, box))
                    out.push_back({layer->colour, layer->coarse, std::move(part)});
            }
        }
    }
    return out;
}

// Each line that survives becomes one pen record followed by two points or more. The input is left
// unchanged, so the same lines can be encoded again at another tolerance.
std::vector<Record> encode(const std::vector<ColouredLine>& lines, const BuiltMap& m,
                           double tolerance, double cos_lat) {
    std::vector<Record> records;
    double west = -m.origin_lon_west;  // east positive
    for (const ColouredLine& cl : lines) {
        // The layer's factor scales both the simplification and the sliver limit: tolerance 0.01
        // with coarse 3 simplifies at 0.03 and drops lines shorter than 0.075.
        const double t = tolerance * cl.coarse;
        Polyline s = simplify(cl.line, t, cos_lat);
        // A sliver at this scale: shorter than the tolerance, or a dot that
        // would cost a pen record and a few points to draw a dot.
        if (line_length(s, cos_lat) < kSliverFactor * t) continue;
        std::vector<Record> pts;
        for (const GeoPoint& p : s) {
            // x counts units east of the origin and y counts units south of it: at 100 units per
            // degree, latitude 49.5 under an origin at 50 gives y = 50.
            int x = static_cast<int>(std::lround((p.lon - west) * m.units));
            int y = static_cast<int>(std::lround((m.origin_lat - p.lat) * m.units));
            x = std::max(x, 1);  // x = 0 would read as a pen record
            y = std::max(y, 0);
            // Neighbours that round to the same integers would spend a record on a stroke of no
            // length.
            if (!pts.empty() && pts.back().x == x && pts.back().y == y) continue;
            pts.push_back({x, y, 0});
        }
        // The pen record is added only after this test, so a line that collapsed to one point
        // leaves no pen record behind.
        if (pts.size() < 2) continue;
        records.push_back({0, 0, cl.colour});
        records.insert(records.end(), pts.begin(), pts.end());
    }
    return records;
}

// The extra one is the record that opens the label section, so the vectors themselves may take
// 1499.
bool fits(const std::vector<Record>& r) { return r.size() + 1 <= kMaxRecords; }

// Tries the finest useful tolerance first and keeps it if the records fit. Otherwise it brackets
// the answer between a tolerance that is too fine and one that fits, then narrows the gap.
void fit_vectors(BuiltMap& m, const std::vector<ColouredLine>& lines, double cos_lat) {
    // Below half a unit nothing more survives the rounding to integers.
    double lo = 0.5 / m.units;
    m.tolerance = lo;
    m.records = encode(lines, m, lo, cos_lat);
    if (fits(m.records)) return;
    double hi = lo;
    std::vector<Record> best;
    // lo is always the last tolerance that failed. At 100 units per degree the tries run 0.005,
    // 0.02, 0.08 and so on, and stop once hi reaches 360 even if nothing has fitted.
    do {
        lo = hi;
        hi *= 4.0;
        best = encode(lines, m, hi, cos_lat);
    } while (!fits(best) && hi < 360.0);
    m.tolerance = hi;
    // Bisect on the logarithm: the smallest tolerance whose records fit.
    for (int i = 0; i < 24; ++i) {
        // The geometric mean halves the ratio: between 0.02 and 0.08 it tries 0.04. best, hi and
        // m.tolerance change together, and only on a fit, so they keep describing the same result.
        double mid = std::sqrt(lo * hi);
        std::vector<Record> r = encode(lines, m, mid, cos_lat);
        if (fits(r)) {
            hi = mid;
            best = std::move(r);
            m.tolerance = mid;
        } else {
            lo = mid;
        }
    }
    // If even the coarsest try was over the limit, the map goes out without vectors rather than
    // with too many records.
    m.records = fits(best) ? std::move(best) : std::vector<Record>{};
}

// The smallest power of two not below the range, held between 1 and 8192: 300 gives 512, and 512
// stays 512.
float range_cap(double range_nm) {
    float cap = 1;
    while (cap < range_nm && cap < 8192) cap *= 2;
    return cap;
}

// The largest range of the zoom ladder at which the station still chooses
// this map for a view at its centre (it needs range + R < coverage).
float widest_view(double range_nm) {
    // The comparison is strict, so a range of 300 gives 256, but a range of exactly 256 gives only
    // 128.
    float r = 0.125f;
    while (r * 2 < range_nm && r < 8192) r *= 2;
    return r;
}

std::vector<MapLabel> map_labels(const MapRequest& req, const Box& box, double cos_lat) {
    std::vector<LabelCandidate> candidates;
    float cap = range_cap(req.range_nm);
    for (const PlaceSet* set : req.place_sets) {
        for (const Place& pl : set->places) {
            // A place of unknown population (0) passes this filter; the minimum applies to known
            // figures only.
            if (pl.population > 0 && pl.population < set->min_population) continue;
            // The box is laid round the map's centre and may run past 180 degrees, so the place
            // must be brought to the same side before the test.
            GeoPoint at{wrap_near(pl.at.lon, req.lon), pl.at.lat};
            if (!box.contains(at)) continue;
            LabelCandidate c;
            c.text = label_text(pl.name, set->upper_case);
            c.at = at;
            // Population ranks a place where it is known, and area stands in otherwise; c.area
            // records which of the two size holds.
            c.size = pl.population > 0 ? pl.population : pl.area_nm2;
            c.area = !(pl.population > 0) && pl.area_nm2 > 0;
            c.max_range = pl.population > 0 ? label_range_for_population(pl.population)
                          : pl.area_nm2 > 0 ? label_range_for_area(pl.area_nm2)
                                            : 32.0f;
            c.max_range = std::min(c.max_range, cap);
            candidates.push_back(std::move(c));
        }
    }
    // The largest places keep their names on every view the map is chosen
    // for: on the world map, out to the station's widest range.
    float largest = 0;
    // Taken after the cap, so the equality test below finds every candidate tied for the top. With
    // range 300 and a largest label range of 64, those at exactly 64 are raised to 256 and the
    // others keep theirs.
    for (const LabelCandidate& c : candidates) largest = std::max(largest, c.max_range);
    const float widest = std::min(widest_view(req.range_nm), cap);
    if (largest > 0 && largest < widest)
        for (LabelCandidate& c : candidates)
            if (c.max_range == largest) c.max_range = widest;
    return select_labels(std::move(candidates), box, req.range_nm, cos_lat);
}

}  // namespace

// Narrowing to float first limits the text to single precision, which is why build_map passes the
// origin through as_written before using it.
std::string number_text(double v) { return text::trim(text::str(static_cast<float>(v))); }

// At latitude 60 a range of 600 gives 10 degrees north and south but 20 east and west. The floor
// on the cosine keeps the division finite at a pole, where the 180 limit then takes over. East and
// west are not wrapped.
Box coverage_box(double lat, double lon_east, double range_nm) {
    double half_lat = range_nm / 60.0;
    double c = std::max(cos_deg(lat), 1e-9);
    double half_lon = std::min(range_nm / (60.0 * c), 180.0);
    return {lon_east - half_lon, lon_east + half_lon, std::max(lat - half_lat, -90.0),
            std::min(lat + half_lat, 90.0)};
}

double units_for_box(const Box& box) {
    static const double ladder[] = {3200, 2560, 2000, 1600, 1280, 1000, 800, 640, 500, 400,
                                    320,  256,  200,  160,  128,  100,  80,  64,  50,  40,
                                    32,   25,   20,   16,   10,   8,    5,   4,   2,   1};
    // One scale serves both axes, so the longer side decides. The two extra units leave room for
    // the shifted origin and for rounding: a side of 40 degrees needs 32002 at 800, which is too
    // much, and 25602 at 640, which is taken.
    double extent = std::max(box.east - box.west, box.north - box.south);
    for (double u : ladder)
        if ((extent + 2.0 / u) * u <= kMaxUnits) return u;
    return 1;
}

std::string dos_map_name(const std::string& name) {
    std::string up = text::upper(name);
    // The split is at the first dot, so a second dot lands in the extension and is refused there.
    // A name ending in a dot is refused too, because its extension is empty.
    size_t dot = up.find('.');
    std::string base = up.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : up.substr(dot + 1);
    auto ok = [](const std::string& s, size_t most) {
        if (s.empty() || s.size() > most) return false;
        for (char ch : s)
            if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_'))
                return false;
        return true;
    };
    if (!ok(base, 8) || (dot != std::string::npos && !ok(ext, 3)))
        throw std::invalid_argument("map name " + name +
                                    " is not a DOS file name (up to 8 letters, digits, - or _, "
                                    "then . and up to 3)");
    return up;
}

BuiltMap build_map(const MapRequest& req) {
    BuiltMap m;
    m.req = req;
    m.req.file = dos_map_name(req.file);
    m.req.lon = wrap_near(req.lon, 0.0);
    m.box = coverage_box(m.req.lat, m.req.lon, m.req.range_nm);
    m.units = units_for_box(m.box);
    // The corner one unit west of the box, so that every point has x >= 1;
    // both corner numbers are used as the station will read them.
    m.origin_lat = as_written(m.box.north);
    m.origin_lon_west = as_written(-(m.box.west - 1.0 / m.units));
    // Rounding the origin to its written form may move it into the box. The box is then cut back
    // to it, so that no clipped point lies north of the origin or less than one unit east of it.
    if (m.origin_lat < m.box.north) m.box.north = m.origin_lat;
    double west = -m.origin_lon_west;
    if (west + 1.0 / m.units > m.box.west) m.box.west = west + 1.0 / m.units;
    // The floor, reached near latitude 87, keeps east-west distances from shrinking to almost
    // nothing close to a pole.
    double cos_lat = std::max(cos_deg(m.req.lat), 0.05);
    fit_vectors(m, clipped_lines(m.req, m.box), cos_lat);
    m.labels = map_labels(m.req, m.box, cos_lat);
    return m;
}

// The eight header lines go by position: read_map_text takes the first three and starts on records
// at the ninth. The count includes the label-section record, which m.records leaves out.
std::string map_file_text(const BuiltMap& m, const std::string& credit) {
    std::string out;
    auto line = [&](const std::string& s) { out += s + "\n"; };
    line(number_text(m.origin_lat) + "  origin latitude");
    line(number_text(m.origin_lon_west) + "  origin longitude, west positive");
    line(number_text(m.units) + "  units per degree");
    line(number_text(m.req.lat) + "  centre latitude");
    line(number_text(-wrap_near(m.req.lon, 0.0)) + "  centre longitude");
    line(number_text(m.req.range_nm) + "  coverage, nautical miles");
    line(number_text(static_cast<double>(m.records.size() + 1)) + "  records");
    line(credit.empty() ? "teko-mapmake" : credit);
    for (const Record& r : m.records) {
        // encode raises x to at least 1 for points, so 0 can only be a pen record.
        if (r.x == 0)
            line("0,0," + std::to_string(r.colour));
        else
            line(std::to_string(r.x) + "," + std::to_string(r.y));
    }
    // The y of -1 tells this record from a pen record, whose y is 0. It is written even when there
    // are no labels.
    line("0,-1,0");
    for (const MapLabel& l : m.labels)
        line(l.text + "," + number_text(l.at.lat) + "," + number_text(-l.at.lon) + "," +
             number_text(l.max_range));
    return out;
}

std::string map_list_line(const BuiltMap& m) {
    return m.req.file + ", " + number_text(m.req.lat) + ", " +
           number_text(-wrap_near(m.req.lon, 0.0)) + ", " + number_text(m.req.range_nm);
}

std::string map_list_text(const DefaultView& view, const std::vector<std::string>& notes,
                          std::vector<const BuiltMap*> maps) {
    // Sorts a copy of the pointers, so the caller's order is untouched. Maps of equal range keep
    // the order they came in.
    std::stable_sort(maps.begin(), maps.end(), [](const BuiltMap* a, const BuiltMap* b) {
        return a->req.range_nm > b->req.range_nm;
    });
    std::string out;
    auto line = [&](const std::string& s) { out += s + "\n"; };
    line(number_text(view.lat) + "  default centre latitude, north positive");
    line(number_text(-view.lon_east) + "  default centre longitude, west positive");
    line(number_text(view.range) + "  default range, statute miles");
    line("0  (not used)");
    for (const std::string& n : notes) line(n);
    line("Maps: name, centre latitude, centre longitude (west positive), coverage in");
    line("nautical miles; the list runs from the largest map to the smallest.");
    // read_list_text compares the whole line with this text, so it must stay exactly as it is; the
    // lines between the numbers and here are passed over.
    line("* BEGIN *");
    for (const BuiltMap* m : maps) line(map_list_line(*m));
    return out;
}

}  // namespace mapmake
