#pragma once
// The map list file: which maps exist and what each covers.

#include "core/program.h"

// Reads MapListFileName: sets the centre, the power-of-two range and the list
// default view, and fills MapList. Without the file it clears the screen,
// prints "Can't run without ... file!", sets LastErrorCode to 53 and
// MapListMissing, and start-up ends the program.
void read_map_list(Program& p);

// Picks the most detailed listed map that covers the view (the last one that
// qualifies, entry 1 when none does); sets cosLat and ScreenName "MAP".
void choose_map(Program& p);
