#pragma once
// The cursor, the hook and the selected station.

#include "core/program.h"

// Centres the map on SelectedSlot and puts the cursor on it.
void show_selected(Program& p);
