/*
 * Parses a recipe into declarations and makes the finished maps from them. parse_recipe checks
 * words and numbers but not whether the names in groups and maps exist. make_maps resolves those,
 * so a map may use a group or layer declared further down. The built maps point to layers and
 * place sets owned by the MadeSet and must not be used through those pointers after it is gone.
 */
#include "recipe.h"

#include <cstdlib>
#include <set>
#include <sstream>
#include <stdexcept>

namespace mapmake {

namespace {

// Splits at any white space, so names, paths and option values cannot contain blanks; only credit
// and note texts keep theirs, through rest_after.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    std::string s;
    while (in >> s) w.push_back(s);
    return w;
}

double number_of(const std::string& s, const std::string& what) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The whole word has to be a number: "12nm" throws rather than giving 12.
    if (s.empty() || *end != '\0') throw std::runtime_error(what + " is not a number: " + s);
    return v;
}

// Works on the raw line to keep the spacing inside the text. The word must occur in the line;
// callers have already matched it as the first word, so the first hit is the keyword itself. With
// nothing after it the result is empty.
std::string rest_after(const std::string& line, const std::string& word) {
    size_t at = line.find(word);
    size_t from = line.find_first_not_of(" \t", at + word.size());
    return from == std::string::npos ? "" : line.substr(from);
}

std::string joined(const std::string& base, const std::string& path) {
    // An absolute path, or any path when there is no base folder, is used as given; "data" and
    // "a.shp" give "data/a.shp".
    if (base.empty() || path.empty() || path[0] == '/') return path;
    return base + "/" + path;
}

}  // namespace

int colour_of_class(const std::string& cls) {
    if (cls == "coast") return kCoastColour;
    if (cls == "border") return kBorderColour;
    if (cls == "water") return kWaterColour;
    if (cls == "road-major") return 12;
    if (cls == "road") return 4;
    if (cls == "road-minor") return 7;
    char* end = nullptr;
    long c = std::strtol(cls.c_str(), &end, 10);
    // A plain colour number must fill the whole word and lie in range, so "0", "16" and "4x" all
    // go on to the error.
    if (!cls.empty() && *end == '\0' && c >= 1 && c <= 15) return static_cast<int>(c);
    throw std::runtime_error("unknown feature class " + cls +
                             " (coast, border, water, road-major, road, road-minor or 1..15)");
}

// places is null for a layer. The options that only place sets have then fall through to the
// unknown-option error.
void apply_option(const std::string& word, SourceRequest& src, PlacesDecl* places) {
    // Only the first "=" separates key and value, so a value may contain more of them.
    size_t eq = word.find('=');
    std::string key = word.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : word.substr(eq + 1);
    if (key == "object") {
        src.object = value;
    } else if (key == "arcs" && value == "all") {
        src.arcs = ArcSelection::All;
    } else if (key == "arcs" && value == "shared") {
        src.arcs = ArcSelection::Shared;
    } else if (key == "arcs" && value == "single") {
        src.arcs = ArcSelection::Single;
    } else if (key == "where") {
        // "where=TYPE:a|b" gives field TYPE and values "a|b"; the list is passed on unsplit.
        size_t colon = value.find(':');
        if (colon == std::string::npos) throw std::runtime_error("where wants FIELD:VALUE[|VALUE]");
        src.where_field = value.substr(0, colon);
        src.where_values = value.substr(colon + 1);
    } else if (places && key == "name") {
        src.name_field = value;
    } else if (places && key == "population") {
        src.weight_field = value;
    } else if (places && key == "min") {
        places->min_population = number_of(value, "min");
    } else if (places && word == "upper") {
        places->upper_case = true;
    } else {
        throw std::runtime_error("unknown option " + word);
    }
}

Recipe parse_recipe(const std::string& text, const std::string& base_dir) {
    Recipe r;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines as well, so that error messages give the line's true
        // place in the text.
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = words_of(line);
        if (w.empty() || w[0][0] == '#') continue;
        // The count includes the keyword: need(4) asks for three words after it.
        auto need = [&](size_t count) {
            if (w.size() < count)
                throw std::runtime_error("line " + std::to_string(n) + ": too few words");
        };
        // The helpers called below know nothing of line numbers; the handler at the end puts the
        // number in front of their messages.
        try {
            const std::string& k = w[0];
            if (k == "credit") {
                r.credit = rest_after(line, "credit");
            } else if (k == "note") {
                r.notes.push_back(rest_after(line, "note"));
            } else if (k == "view") {
                need(4);
                r.view = {number_of(w[1], "latitude"), number_of(w[2], "longitude"),
                          number_of(w[3], "range")};
                r.has_view = true;
            } else if (k == "layer") {
                need(4);
                LayerDecl d{w[1], colour_of_class(w[2]), {}};
                d.source.path = joined(base_dir, w[3]);
                for (size_t i = 4; i < w.size(); ++i) {
                    // Handled here because the factor belongs to the layer declaration, while
                    // apply_option is given only the source.
                    if (w[i].rfind("coarse=", 0) == 0) {
                        d.coarse = number_of(w[i].substr(7), "coarse");
                        // Written as a negated test so that a NaN, which strtod accepts, is
                        // refused as well.
                        if (!(d.coarse >= 1 && d.coarse <= 100))
                            throw std::runtime_error("coarse wants a number from 1 to 100");
                    } else {
                        apply_option(w[i], d.source, nullptr);
                    }
                }
                r.layers.push_back(d);
            } else if (k == "places") {
                need(3);
                PlacesDecl d{w[1], {}, false, 0};
                d.source.path = joined(base_dir, w[2]);
                // Set before the options are applied, so that name=FIELD can replace it.
                d.source.name_field = "name";
                for (size_t i = 3; i < w.size(); ++i) apply_option(w[i], d.source, &d);
                r.places.push_back(d);
            } else if (k == "group") {
                need(2);
                // A later group of the same name replaces the earlier one, and a group may be
                // empty.
                r.groups[w[1]] = std::vector<std::string>(w.begin() + 2, w.end());
            } else if (k == "map") {
                need(5);
                MapDecl m{w[1],
                          number_of(w[2], "latitude"),
                          number_of(w[3], "longitude"),
                          number_of(w[4], "range"),
                          {w.begin() + 5, w.end()}};
                // The longitude needs no check, since build_map brings it within half a turn.
                if (m.range_nm <= 0 || m.lat < -90 || m.lat > 90)
                    throw std::runtime_error("map " + m.file + " has no sensible centre or range");
                r.maps.push_back(m);
            } else {
                throw std::runtime_error("unknown word " + k);
            }
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            // Messages from need already carry the line number and are passed on unchanged.
            if (what.rfind("line ", 0) == 0) throw;
            throw std::runtime_error("line " + std::to_string(n) + ": " + what);
        }
    }
    return r;
}

namespace {

// Flattens groups into out, keeping the first appearance of each name and dropping repeats. Groups
// are looked up first, so a group hides a layer or place set of the same name.
void expand(const Recipe& r, const std::string& item, std::vector<std::string>& out,
            std::set<std::string>& seen, int depth) {
    auto g = r.groups.find(item);
    if (g == r.groups.end()) {
        if (seen.insert(item).second) out.push_back(item);
        return;
    }
    // A group that leads back to itself would recurse without end; nesting deeper than 16 is taken
    // as a sign of that.
    if (depth > 16) throw std::runtime_error("group " + item + " contains itself");
    for (const std::string& sub : g->second) expand(r, sub, out, seen, depth + 1);
}

}  // namespace

// Goes over the maps twice: first to learn which names are used, then, with those sources loaded,
// to build each map. A bad map file name surfaces as std::invalid_argument from build_map, not as
// a runtime_error.
MadeSet make_maps(const Recipe& recipe) {
    MadeSet set;
    std::map<std::string, const Layer*> layers;
    std::map<std::string, const PlaceSet*> places;
    std::set<std::string> used;
    for (const MapDecl& m : recipe.maps) {
        std::vector<std::string> items;
        std::set<std::string> seen;
        for (const std::string& i : m.items) expand(recipe, i, items, seen, 0);
        used.insert(items.begin(), items.end());
    }
    // Sources are read once, and only when some map uses them.
    for (const LayerDecl& d : recipe.layers) {
        if (!used.count(d.name)) continue;
        // Each layer lives on the heap, so the plain pointers kept in the lookup and in the
        // requests stay valid while set.layers grows and when the set is returned.
        auto l = std::make_unique<Layer>(Layer{d.name, d.colour, read_source(d.source), d.coarse});
        // Merged once here, before any map clips the lines, so all maps share the result.
        l->data.lines = merge_lines(l->data.lines);
        layers[d.name] = l.get();
        set.layers.push_back(std::move(l));
    }
    for (const PlacesDecl& d : recipe.places) {
        if (!used.count(d.name)) continue;
        auto p = std::make_unique<PlaceSet>(
            PlaceSet{d.name, d.upper_case, d.min_population, read_source(d.source).places});
        places[d.name] = p.get();
        set.place_sets.push_back(std::move(p));
    }
    std::set<std::string> files;
    for (const MapDecl& m : recipe.maps) {
        MapRequest req{m.file, m.lat, m.lon, m.range_nm, {}, {}};
        std::vector<std::string> items;
        std::set<std::string> seen;
        for (const std::string& i : m.items) expand(recipe, i, items, seen, 0);
        for (const std::string& i : items) {
            // A name declared both as a layer and as a place set means the layer.
            if (layers.count(i))
                req.layers.push_back(layers[i]);
            else if (places.count(i))
                req.place_sets.push_back(places[i]);
            else
                throw std::runtime_error("map " + m.file + ": no layer or places named " + i);
        }
        set.maps.push_back(build_map(req));
        // Uses the name as build_map normalised it, so "a.map" and "A.MAP" count as the same file.
        if (!files.insert(set.maps.back().req.file).second)
            throw std::runtime_error("map " + m.file + " is named twice");
    }
    if (set.maps.size() > 117)
        throw std::runtime_error("more than 117 maps: the station warns at 118");
    return set;
}

}  // namespace mapmake
