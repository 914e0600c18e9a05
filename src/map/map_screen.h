#pragma once
// Choosing, loading and drawing the map for the current view.

#include "core/program.h"

// Start-up: choose and draw the map for the configured view, then keep that
// view as the start-up view (End returns to it).
void draw_map_for_view(Program& p);
void show_default_map_notice(Program& p);

// The full redraw: choose the map for the centre and range, then draw it.
void draw_map(Program& p);
// The same without choosing a map (the map under the current one, Alt-U).
void redraw_current_map(Program& p);
// Re-centre on the cursor, then the full redraw.
void recentre_on_cursor(Program& p);

// Parts of the redraw that other commands repeat on their own.
void print_scale_bar(Program& p);
void print_feature_status(Program& p);
void print_track_memory(Program& p);
void plot_all_stations(Program& p);
void show_placement_hint(Program& p);
