#pragma once
// Choosing, loading and drawing the map for the current view.

#include "core/program.h"

// The full redraw: choose the map for the centre and range, load it when it
// is not in a slot, and draw it with the stations over it.
void draw_map(Program& p);
// Start-up and a new satellite fix: the same full redraw for the view now set.
void draw_map_for_view(Program& p);
// The same without choosing a map (the map under the current one, Alt-U).
void redraw_current_map(Program& p);
// Re-centre on the cursor, then the full redraw (Home and the zoom keys).
void recentre_on_cursor(Program& p);
// End: the centre and range in force at start; key 1: those of the map list.
void show_startup_view(Program& p);
void show_list_default_view(Program& p);
// Shown instead of the control panel while this station's position is unset.
void show_default_map_notice(Program& p);

// Parts of the redraw that other commands repeat on their own.
void print_scale_bar(Program& p);
void print_feature_status(Program& p);
void print_track_memory(Program& p);
void plot_all_stations(Program& p);
void show_placement_hint(Program& p);
