/*
 * Works on lines of longitude and latitude as if they lay on a flat plane, with a single cos_lat
 * factor shrinking the longitudes wherever a distance is measured. The functions share no state
 * and return new lines. Longitudes are compared as plain numbers, so lines have to go through
 * shift_to_centre, with the centre of the box, before clip_to_box. merge_lines joins ends only
 * when their coordinates are exactly equal.
 */
#include "geometry.h"

#include <cmath>
#include <map>
#include <utility>

namespace mapmake {

namespace {

// fmod leaves a difference between -360 and 360, so one correction by a full turn is enough. For
// -170 around centre 170 the difference -340 becomes 20, and the result is 190.
double wrap_near(double lon, double centre) {
    double d = std::fmod(lon - centre, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return centre + d;
}

// Where the segment a-b (shifted, b possibly 360 away) crosses longitude m.
GeoPoint crossing(GeoPoint a, GeoPoint b, double m) {
    double t = (m - a.lon) / (b.lon - a.lon);
    return {m, a.lat + t * (b.lat - a.lat)};
}

}  // namespace

std::vector<Polyline> shift_to_centre(const Polyline& line, double centre_lon) {
    std::vector<Polyline> out;
    Polyline cur;
    for (const GeoPoint& src : line) {
        GeoPoint p{wrap_near(src.lon, centre_lon), src.lat};
        if (!cur.empty() && std::fabs(p.lon - cur.back().lon) > 180.0) {
            GeoPoint a = cur.back();
            // A step of more than 180 degrees means the line took the short way across the seam.
            // Around centre 0, a step from 170 to -170 has its seam at 180; b moves to 190, the
            // cut falls halfway, and the line ends at 180 while the next piece starts at -180 on
            // the same latitude.
            double seam = a.lon > centre_lon ? centre_lon + 180.0 : centre_lon - 180.0;
            GeoPoint b{p.lon + (seam > centre_lon ? 360.0 : -360.0), p.lat};
            GeoPoint cut = crossing(a, b, seam);
            cur.push_back(cut);
            out.push_back(std::move(cur));
            cur.clear();
            cur.push_back({seam > centre_lon ? seam - 360.0 : seam + 360.0, cut.lat});
        }
        cur.push_back(p);
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

namespace {

// Liang-Barsky: the part of a-b inside the box as parameters t0..t1.
bool clip_segment(const GeoPoint& a, const GeoPoint& b, const Box& box, double& t0, double& t1) {
    t0 = 0.0;
    t1 = 1.0;
    double dx = b.lon - a.lon, dy = b.lat - a.lat;
    const double p[4] = {-dx, dx, -dy, dy};
    // Each q is the distance of a from one edge, negative when a is outside it. A negative p
    // enters across that edge and can raise t0; a positive p leaves and can lower t1. With west 0,
    // east 10 and a segment from -5 to 15, t0 becomes 5/20 = 0.25 and t1 becomes 15/20 = 0.75.
    const double q[4] = {a.lon - box.west, box.east - a.lon, a.lat - box.south, box.north - a.lat};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        double r = q[i] / p[i];
        if (p[i] < 0.0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
    }
    return true;
}

GeoPoint lerp(const GeoPoint& a, const GeoPoint& b, double t) {
    return {a.lon + t * (b.lon - a.lon), a.lat + t * (b.lat - a.lat)};
}

}  // namespace

std::vector<Polyline> clip_to_box(const Polyline& line, const Box& box) {
    std::vector<Polyline> out;
    Polyline cur;
    auto flush = [&] {
        if (cur.size() >= 2) out.push_back(cur);
        cur.clear();
    };
    // The loop below needs two points, so a lone point inside the box is passed through here; one
    // outside gives an empty result.
    if (line.size() == 1 && box.contains(line[0])) return {line};
    for (size_t i = 1; i < line.size(); ++i) {
        double t0 = 0, t1 = 0;
        if (!clip_segment(line[i - 1], line[i], box, t0, t1)) {
            flush();
            continue;
        }
        GeoPoint a = t0 > 0.0 ? lerp(line[i - 1], line[i], t0) : line[i - 1];
        GeoPoint b = t1 < 1.0 ? lerp(line[i - 1], line[i], t1) : line[i];
        if (t0 > 0.0) flush();
        // When cur is not empty it already ends with line[i - 1], which is a, so only b is added.
        if (cur.empty()) cur.push_back(a);
        cur.push_back(b);
        if (t1 < 1.0) flush();
    }
    flush();
    return out;
}

namespace {

double seg_distance(const GeoPoint& p, const GeoPoint& a, const GeoPoint& b, double c) {
    double ax = a.lon * c, ay = a.lat, bx = b.lon * c, by = b.lat, px = p.lon * c, py = p.lat;
    double dx = bx - ax, dy = by - ay;
    double len2 = dx * dx + dy * dy;
    // A closed ring has equal end points and so a zero length; t = 0 then measures the distance to
    // that shared point. The clamp makes points beyond an end measure to the end itself.
    double t = len2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    double ex = ax + t * dx - px, ey = ay + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

Polyline simplify(const Polyline& line, double tolerance, double cos_lat) {
    if (line.size() < 3) return line;
    std::vector<char> keep(line.size(), 0);
    keep.front() = keep.back() = 1;
    // An explicit stack: long coastlines would otherwise recurse deeply.
    std::vector<std::pair<size_t, size_t>> stack{{0, line.size() - 1}};
    while (!stack.empty()) {
        auto [first, last] = stack.back();
        stack.pop_back();
        // Starting below zero lets even a point at distance 0 be chosen; at stays equal to first
        // only when there is no point between the two ends.
        double worst = -1.0;
        size_t at = first;
        for (size_t i = first + 1; i < last; ++i) {
            double d = seg_distance(line[i], line[first], line[last], cos_lat);
            if (d > worst) {
                worst = d;
                at = i;
            }
        }
        if (at != first && worst > tolerance) {
            keep[at] = 1;
            stack.push_back({first, at});
            stack.push_back({at, last});
        }
    }
    Polyline out;
    for (size_t i = 0; i < line.size(); ++i)
        if (keep[i]) out.push_back(line[i]);
    return out;
}

double line_length(const Polyline& line, double cos_lat) {
    double sum = 0.0;
    for (size_t i = 1; i < line.size(); ++i)
        sum += plane_distance_nm(line[i - 1], line[i], cos_lat) / 60.0;
    return sum;
}

// There is no wrap at 360 degrees, so both points must be shifted to the same centre. One degree
// of longitude at cos_lat 0.5 gives 30.
double plane_distance_nm(const GeoPoint& a, const GeoPoint& b, double cos_lat) {
    double dx = (a.lon - b.lon) * cos_lat, dy = a.lat - b.lat;
    return 60.0 * std::sqrt(dx * dx + dy * dy);
}

}  // namespace mapmake

namespace mapmake {

namespace {

using Node = std::pair<double, double>;
struct End {
    size_t line;
    bool at_end;  // the line's last point (else its first)
};

// The exact coordinates are the key: ends that differ in the last digit, or lie at 180 and -180,
// do not meet.
Node node_of(const GeoPoint& p) { return {p.lon, p.lat}; }

}  // namespace

std::vector<Polyline> merge_lines(const std::vector<Polyline>& lines) {
    std::map<Node, std::vector<End>> nodes;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() < 2) continue;
        nodes[node_of(lines[i].front())].push_back({i, false});
        nodes[node_of(lines[i].back())].push_back({i, true});
    }
    std::vector<char> used(lines.size(), 0);
    // The unused line continuing from a node where exactly two ends meet.
    auto next_at = [&](const GeoPoint& p, size_t from, bool& at_end) -> long {
        const std::vector<End>& ends = nodes[node_of(p)];
        if (ends.size() != 2) return -1;
        // Picks the end that does not belong to the line we came from. Both ends belong to it when
        // the line is a closed ring, and the test below then stops the chain.
        const End& other = ends[0].line == from && ends[1].line != from ? ends[1] : ends[0];
        if (other.line == from || used[other.line]) return -1;
        at_end = other.at_end;
        return static_cast<long>(other.line);
    };
    std::vector<Polyline> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (used[i] || lines[i].size() < 2) continue;
        used[i] = 1;
        Polyline chain = lines[i];
        size_t last = i;
        bool at_end = false;
        for (long k; (k = next_at(chain.back(), last, at_end)) >= 0;) {
            const Polyline& l = lines[static_cast<size_t>(k)];
            // Marking each line as it is taken is what ends the walk when the pieces form a ring.
            used[static_cast<size_t>(k)] = 1;
            // A line met at its last point is added backwards. The + 1 skips the shared point,
            // which the chain already holds.
            if (at_end)
                chain.insert(chain.end(), l.rbegin() + 1, l.rend());
            else
                chain.insert(chain.end(), l.begin() + 1, l.end());
            last = static_cast<size_t>(k);
        }
        Polyline back;  // pieces before the first one, nearest first
        last = i;
        GeoPoint head = chain.front();
        for (long k; (k = next_at(head, last, at_end)) >= 0;) {
            const Polyline& l = lines[static_cast<size_t>(k)];
            used[static_cast<size_t>(k)] = 1;
            if (at_end)
                back.insert(back.end(), l.rbegin() + 1, l.rend());
            else
                back.insert(back.end(), l.begin() + 1, l.end());
            head = back.back();
            last = static_cast<size_t>(k);
        }
        // back runs away from the head, so it goes in reversed, with the farthest point first.
        if (!back.empty()) chain.insert(chain.begin(), back.rbegin(), back.rend());
        out.push_back(std::move(chain));
    }
    return out;
}

}  // namespace mapmake
