#pragma once
// Map commands reached from the keys: the feature menu, the map under the
// current one, Just mode and the object-type prompt, and the replot of the
// dead-reckoned stations.

#include <string>
#include <string_view>

#include "core/program.h"

// What the screen needs after a feature key.
enum class FeatureFollowUp { Nothing, ReplotStations, PrintLabels, Redraw };

// Applies one key of the feature menu (upper case; empty for no key).
FeatureFollowUp apply_feature_key(Program& p, std::string_view key);
// Alt-F: the menu on the input row, one key, and its follow-up.
void map_features_menu(Program& p);

// Alt-U: swap the current map and the previous candidate, leave Just mode,
// and redraw with that map without choosing.
void swap_previous_map(Program& p);

// The symbol for an object-type key (upper case) and for a key of the
// weather choice; `current` is kept for keys that name no type.
std::string symbol_for_type_key(std::string_view key, std::string_view current);
std::string weather_symbol_for_key(std::string_view key);
// The object-type prompt (with the weather choice after W): a one-character
// symbol, the caller's `current` for a key that names none, or the empty
// text when no key was given.
std::string choose_symbol(Program& p, std::string_view current = "");

// J: choose the symbol to show alone; # shows the last one again; Space and
// leaving the map end Just mode.
void choose_just_symbols(Program& p);
void enter_just_mode_again(Program& p);
void leave_just_mode(Program& p);

// Ctrl-D: the stations that dead reckoning moves are plotted again.
void redraw_dead_reckoned(Program& p);
