#pragma once
// DF bearings: the Doppler unit's samples averaged into a bearing, the beam
// heading typed by the operator, and the bearing lines on the map.

#include <string>
#include <string_view>

#include "core/program.h"

// The bearing of a block of samples as "BBB/N0Q" (bearing, hit digit, "0",
// quality digit), or "none" when the block holds no sample character.
std::string average_bearings(const Program& p, std::string_view samples);

// Ctrl-B: a typed beam heading, absolute or relative to the course ("45R").
void enter_beam_heading(Program& p);
// X turned the bearing lines on: every DF report on the map is drawn again.
void redraw_df_overlay(Program& p);
