/*
 * Parses the command line into a Recipe, has make_maps build the maps from it, and writes the map
 * files and, when wanted, their list. A recipe file and the --map, --layer and --places options
 * are two ways to fill the same Recipe, and the steps after that are shared. The helpers report
 * bad input by throwing, and run_mapmake turns the exception into one line on err and status 1.
 * Help and checking return from inside the argument loop, before anything is made.
 */
#include "run.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "check.h"
#include "mapread.h"
#include "recipe.h"

namespace mapmake {

namespace {

const char* const kHelp =
    "teko-mapmake: makes map files and a map list for the station from GIS data.\n"
    "\n"
    "  teko-mapmake RECIPE --out DIR\n"
    "      makes every map of a recipe file into DIR/MAPS/ and the list DIR/MAPLIST.tko\n"
    "  teko-mapmake --out DIR --map NAME,LAT,LON,RANGE [--map ...]\n"
    "               --layer CLASS=FILE[,object=O][,arcs=all|shared|single][,where=F:V]\n"
    "               [--layer ...]\n"
    "               [--places FILE[,name=FIELD][,population=FIELD][,min=N][,where=F:V]\n"
    "                         [,upper]] [--places ...]\n"
    "               [--credit TEXT] [--list]\n"
    "      makes the maps named into DIR/MAPS/ and prints their map list lines\n"
    "      (with --list it writes DIR/MAPLIST.tko as well)\n"
    "  teko-mapmake --check DIR\n"
    "      reads DIR/MAPLIST.tko and every map it names and reports any problem\n"
    "\n"
    "FILE is GeoJSON, TopoJSON or an ESRI shapefile (.shp) in longitude/latitude.\n"
    "LAT and LON are degrees, north and EAST positive; RANGE is the half-size of\n"
    "the map in nautical miles. CLASS is coast, border, water, road-major, road,\n"
    "road-minor, or a colour 1..15. NAME is a DOS file name such as HOME.MAP.\n"
    "where=F:V takes only the features whose property F is V (V1|V2 for several).\n";

// std::getline yields no part after a final separator, so "a,b," gives a and b, while ",a" gives
// an empty part and then a. An empty string gives an empty vector, which is why callers test for
// that before taking parts[0].
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep)) parts.push_back(cur);
    return parts;
}

// std::stod stops at the first character it cannot use, so the count of used characters must equal
// the whole length: "12x" uses 2 of 3 and is refused. Its own exceptions, for no number or one out
// of range, end in the same message.
double number(const std::string& s, const std::string& what) {
    size_t used = 0;
    double v = 0;
    try {
        v = std::stod(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != s.size()) throw std::runtime_error(what + " is not a number: " + s);
    return v;
}

void add_layer_option(Recipe& r, const std::string& value) {
    // Only the first '=' parts class from file, so later ones, as in where=F:V, stay in the value.
    size_t eq = value.find('=');
    if (eq == std::string::npos) throw std::runtime_error("--layer wants CLASS=FILE");
    std::vector<std::string> parts = split(value.substr(eq + 1), ',');
    // The name comes from the position: layer1, layer2 and so on. run_mapmake lists these names in
    // the items of each map, so they have to differ.
    LayerDecl d{
        "layer" + std::to_string(r.layers.size() + 1), colour_of_class(value.substr(0, eq)), {}};
    d.source.path = parts.empty() ? "" : parts[0];
    for (size_t i = 1; i < parts.size(); ++i) apply_option(parts[i], d.source, nullptr);
    r.layers.push_back(d);
}

void add_places_option(Recipe& r, const std::string& value) {
    std::vector<std::string> parts = split(value, ',');
    PlacesDecl d{"places" + std::to_string(r.places.size() + 1), {}, false, 0};
    d.source.path = parts.empty() ? "" : parts[0];
    // Set before the options are applied, so that it serves as the default.
    d.source.name_field = "name";
    for (size_t i = 1; i < parts.size(); ++i) apply_option(parts[i], d.source, &d);
    r.places.push_back(d);
}

void add_map_option(Recipe& r, const std::string& value) {
    std::vector<std::string> parts = split(value, ',');
    if (parts.size() != 4) throw std::runtime_error("--map wants NAME,LAT,LON,RANGE");
    MapDecl m{parts[0],
              number(parts[1], "latitude"),
              number(parts[2], "longitude"),
              number(parts[3], "range"),
              {}};
    if (m.range_nm <= 0 || m.lat < -90 || m.lat > 90)
        throw std::runtime_error("map " + m.file + " has no sensible centre or range");
    r.maps.push_back(m);
}

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    // Closing flushes the buffer, so a full disk may show in the stream state only now; a test
    // before the close could miss it.
    f.close();
    if (!f) throw std::runtime_error("cannot write " + path.string());
}

int check_only(const std::string& dir, std::ostream& out, std::ostream& err) {
    std::vector<std::string> bad = check_map_set(dir);
    for (const std::string& b : bad) err << "teko-mapmake: " << b << "\n";
    if (bad.empty()) out << dir << ": map list and maps are sound\n";
    return bad.empty() ? 0 : 1;
}

}  // namespace

int run_mapmake(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        Recipe recipe;
        std::string out_dir, recipe_path, credit;
        bool list = false, from_options = false;
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            // Captures i by reference and steps it, so the loop carries on after the value. The
            // reference a stays bound to the option itself, which the message needs.
            auto value = [&]() -> std::string {
                if (i + 1 >= args.size()) throw std::runtime_error(a + " wants a value");
                return args[++i];
            };
            if (a == "--help" || a == "-h") {
                out << kHelp;
                return 0;
            } else if (a == "--check") {
                return check_only(value(), out, err);
            } else if (a == "--out") {
                out_dir = value();
            } else if (a == "--layer") {
                add_layer_option(recipe, value());
                from_options = true;
            } else if (a == "--places") {
                add_places_option(recipe, value());
                from_options = true;
            } else if (a == "--map") {
                add_map_option(recipe, value());
                from_options = true;
            } else if (a == "--credit") {
                credit = value();
            } else if (a == "--list") {
                list = true;
            } else if (!a.empty() && a[0] != '-' && recipe_path.empty()) {
                // Only the first bare word becomes the recipe. A second one falls through to the
                // error below, as do an empty argument and an unknown option.
                recipe_path = a;
            } else {
                throw std::runtime_error("unknown argument " + a + " (see --help)");
            }
        }
        if (out_dir.empty()) throw std::runtime_error("no --out DIR (see --help)");
        if (!recipe_path.empty() && from_options)
            throw std::runtime_error("give a recipe or --map/--layer options, not both");
        if (!recipe_path.empty()) {
            std::string text;
            if (!read_file(recipe_path, text))
                throw std::runtime_error("cannot read " + recipe_path);
            // The recipe's directory goes along with its text; it is empty when the path is a bare
            // file name.
            recipe = parse_recipe(text, std::filesystem::path(recipe_path).parent_path().string());
            list = true;
        } else {
            // Every map of the command line uses every layer and place set given.
            for (MapDecl& m : recipe.maps) {
                for (const LayerDecl& l : recipe.layers) m.items.push_back(l.name);
                for (const PlacesDecl& p : recipe.places) m.items.push_back(p.name);
            }
            recipe.credit = credit;
            if (!recipe.maps.empty()) recipe.view = {recipe.maps[0].lat, recipe.maps[0].lon, 0};
        }
        if (recipe.maps.empty()) throw std::runtime_error("no maps to make (see --help)");
        // The check above makes maps[0] valid here. For maps given as options the view already has
        // the first map's centre, so --map HOME.MAP,45,-75,50 ends with a view range of 50.
        if (!recipe.has_view && recipe.view.range <= 0) recipe.view.range = recipe.maps[0].range_nm;
        // The maps are all built before the first directory or file is written here, so an
        // exception while building leaves DIR as it was.
        MadeSet made = make_maps(recipe);
        std::filesystem::path maps_dir = std::filesystem::path(out_dir) / "MAPS";
        std::filesystem::create_directories(maps_dir);
        // Holds pointers into made.maps, so that vector must neither grow nor go away before
        // map_list_text has run.
        std::vector<const BuiltMap*> all;
        for (const BuiltMap& m : made.maps) {
            write_file(maps_dir / m.req.file, map_file_text(m, recipe.credit));
            all.push_back(&m);
            if (recipe_path.empty()) out << map_list_line(m) << "\n";
        }
        // Written last: if writing a map fails, the maps before it are on disk but the list is not
        // touched.
        if (list)
            write_file(std::filesystem::path(out_dir) / "MAPLIST.tko",
                       map_list_text(recipe.view, recipe.notes, all));
        return 0;
    } catch (const std::exception& e) {
        err << "teko-mapmake: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace mapmake
