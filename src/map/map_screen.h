#pragma once
// Choosing, loading and drawing the map for the current view.

#include "core/program.h"

void draw_map_for_view(Program& p);
void show_default_map_notice(Program& p);
