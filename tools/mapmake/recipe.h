#pragma once
// What to make: layers, place sets and maps, from a recipe file or from the
// command line.
//
// Recipe lines (blank lines and lines starting with # are skipped):
//   credit TEXT                     header line of every map file
//   note TEXT                       a line of notes in the map list
//   view LAT LON RANGE              default view of the map list (range in miles)
//   layer NAME CLASS FILE [object=O] [arcs=all|shared|single] [where=FIELD:V1|V2]
//         [coarse=N]                (simplified N times as coarsely as the rest)
//   places NAME FILE [name=FIELD] [population=FIELD] [min=N] [object=O] [where=...]
//          [upper]
//   group NAME ITEM...              a name for a list of layers and place sets
//   map FILE LAT LON RANGE ITEM...  one map; RANGE in nautical miles
// Longitudes are east positive here, as in the GIS data. CLASS is coast,
// border, water, road-major, road, road-minor, or a colour number 1..15.
// Relative file names are taken from the recipe's folder.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mapfile.h"

namespace mapmake {

struct LayerDecl {
    std::string name;
    int colour = kCoastColour;
    SourceRequest source;
    double coarse = 1;
};

struct PlacesDecl {
    std::string name;
    SourceRequest source;
    bool upper_case = false;
    double min_population = 0;
};

struct MapDecl {
    std::string file;
    double lat = 0, lon = 0, range_nm = 0;
    std::vector<std::string> items;
};

struct Recipe {
    std::string credit;
    std::vector<std::string> notes;
    DefaultView view;
    bool has_view = false;
    std::vector<LayerDecl> layers;
    std::vector<PlacesDecl> places;
    std::map<std::string, std::vector<std::string>> groups;
    std::vector<MapDecl> maps;
};

// Both throw std::runtime_error naming the line or option at fault.
Recipe parse_recipe(const std::string& text, const std::string& base_dir);
int colour_of_class(const std::string& cls);

// Options of a layer or place set given as key=value words (or a bare
// "upper"), shared by the recipe and the command line.
void apply_option(const std::string& word, SourceRequest& src, PlacesDecl* places);

struct MadeSet {
    std::vector<std::unique_ptr<Layer>> layers;
    std::vector<std::unique_ptr<PlaceSet>> place_sets;
    std::vector<BuiltMap> maps;
};

// Loads every source once and builds every map of the recipe.
MadeSet make_maps(const Recipe& recipe);

}  // namespace mapmake
