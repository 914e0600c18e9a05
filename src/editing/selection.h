#pragma once
// The cursor, the hook and the selected station: finding the station under
// the cursor, showing it on rows 22 to 25, stepping from station to station,
// unhooking, the hook circle and auto-track.

#include <string_view>

#include "core/program.h"

// Centres the map on SelectedSlot (when it has a position), redraws the map,
// and puts the cursor on the station, unhooked.
void show_selected(Program& p);
// Hooks SelectedSlot and puts the cursor on it.
void hook_selected(Program& p);
// Moves the cursor to SelectedSlot (to the map centre when the station has no
// position), draws the hook circle and shows the station on rows 22 to 25.
void place_cursor_on_selected(Program& p);
// Back to the plain cursor: "Cursr@" and the cursor text on row 22, the
// alarm silenced, the hook circle erased, the prompt row cleared.
void unhook(Program& p);

// The first PositList slot within range x 0.0008 degrees of the cursor in
// both latitude and longitude, or -1.
int hook_search(const Program& p);
// A click at pixel (x, y) of the map: a station plotted within a few pixels
// is hooked, as Enter with the cursor on it does; elsewhere the cursor moves
// there, as the arrow keys would move it.
void click_on_map(Program& p, int x, int y);
// The next slot of + (step +1) and - (step -1), wrapping over 0..PositCount.
int step_slot(int current, int step, int posit_count);

// For the full redraw of the map: the hooked station's circle again.
void redraw_hook_circle(Program& p);
// A new position of the tracked station was plotted: when it left its limits
// the map is centred again ahead of it.
void auto_track(Program& p, int slot);

// How far the map centre must move so that the station has room ahead: only
// one axis moves at a time, longitude first; both 0 inside the limits.
struct TrackShift {
    float dlat = 0;
    float dlon = 0;
};
TrackShift auto_track_shift(float dlat, float dlon, float range, float cos_lat);

// Shows a text on the prompt row (row 25) in a box of the given colour.
void show_prompt_row(Program& p, std::string_view message, int colour, int right = 639);
void clear_prompt_row(Program& p);
