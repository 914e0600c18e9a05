#pragma once
// The four map slots: finding the current map among them, loading a map file
// into one, and drawing its vectors and labels with the factors of the view.

#include <string>
#include <string_view>

#include "core/program.h"

// The last slot holding the map of that MapList name, or -1.
int find_map_slot(const Program& p, std::string_view name);
// Makes the current map's slot current, loading the file when no slot holds it.
void select_map_slot(Program& p);
// Reads map file `name` (a MapList name) into `slot` through `channel`, with
// y times V; false when it cannot be opened. `notice` says what was wrong
// with it (missing, empty, binary, cut at the slot's limits), else is empty.
bool read_map_file(FileSystem& fs, int channel, float V, std::string_view name, MapSlot& slot,
                   std::string& notice);
// Reads map file `name` (a MapList name) into slot `slot`; false when it is missing.
bool load_map_file(Program& p, int slot, std::string_view name);

// Whether lines of a pen colour are shown under the feature toggles, and the
// colour they are drawn in (dark counterparts while Dim or map borders are on).
bool map_colour_shown(const FeatureToggles& f, int colour);
int map_drawn_colour(const Program& p, int colour);

// The per-redraw offsets of the current slot; needs e, cx and V of the view.
void compute_map_offsets(Program& p);
void draw_map_vectors(Program& p);
void print_map_labels(Program& p);
