#pragma once
// Plotting one PositList entry on the map: colour by kind and age, Just-mode
// visibility, dead reckoning, course vector, DF bearing line and call label.

#include <string>
#include <string_view>

#include "core/program.h"

// Plots PositList entry `slot` over the present screen (never erases).
void plot_station(Program& p, int slot);

// Age in hours of a seven-character stamp (kind letter + DDHHMM) against
// HeardTime: wrapped over a month end, at most 48.
float report_age(const Program& p, std::string_view stamp);
// The colour an entry is plotted in (before dead reckoning turns it cyan).
int station_colour(const Program& p, const std::string& record);
// How far dead reckoning moves an entry, nautical miles (speed x age of the
// report stamp, at most 4 x R); 0 when it does not apply.
float dead_reckoning_distance(const Program& p, const std::string& record);
// A line from (lat, lon) along direction `degrees` for `nm` nautical miles
// (at most 4 x R), then a radius-3 circle at the start.
void draw_movement_line(Program& p, float lat, float lon, float degrees, float nm, int colour,
                        std::uint16_t pattern, char symbol);
// The dot pattern of a DF bearing line for an NRQ figure; false when the
// figure defines none (the last pattern stays in use).
bool df_line_pattern(int nrq, std::uint16_t& pattern);

// The "Displaying Just     Symbols" banner with the Just symbol in its gap.
void show_just_banner(Program& p);
