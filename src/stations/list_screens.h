#pragma once
// The text lists of the station tables: LATEST beacons, POSITS, when heard,
// digipeaters used and the all-beacons log.

#include "core/program.h"

inline constexpr int kPageSize = 16;

void show_latest(Program& p);       // L, and F for full-length lines
void show_when_heard(Program& p);   // W
void show_digis(Program& p);        // D
void show_all_beacons(Program& p);  // A
void show_posits(Program& p);       // P
// The POSITS list of just the entries whose symbol is `symbol` (J on the POSITS list).
void show_just_types(Program& p, char symbol);
// The all-beacons log of the hooked station only.
void show_only_from(Program& p);

// The body of the when-heard list: the hourly counts of the slots on the page.
void show_hourly_counts(Program& p);

// Pages over LatestList (L, W, D) and PositList (POSITS): clamps the first
// slot, sets the last one and prints the page counter.
void set_page(Program& p);
void set_posits_page(Program& p);

// After a beacon was stored: writes the station's line where the operator sees it.
void refresh_latest_line(Program& p, int slot, bool same_text);

// -1 one row up, 0 back to the first data row, +1 one row down.
void move_list_cursor(Program& p, int step);
// A click at pixel row y of a list: the cursor moves to the text row clicked,
// as the arrow keys would take it there (rows 5 to 22; others do nothing).
void click_on_list(Program& p, int y);
// The slot on the cursor's row, or -2 when that row is outside the list rows.
int row_to_slot(const Program& p, float y, int first);
