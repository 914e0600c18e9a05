#pragma once
// The map list file: which maps exist and what each covers.

#include "core/program.h"

// Reads MapListFileName: sets the centre, the power-of-two range and the list
// default view, and fills MapList. Without the file it clears the screen,
// prints "Can't run without ... file!", sets LastErrorCode to 53 and
// MapListMissing, and start-up ends the program.
void read_map_list(Program& p);

// The most detailed listed map that covers a view of `range` around lat, lon
// (west positive): the last entry that qualifies, entry 1 when none does, and
// the qualifying entry before it (1 when there is none).
struct MapChoice {
    int current = 1;
    int previous = 1;
    bool found = false;  // some entry qualified
};
MapChoice most_detailed_map(const Program& p, float lat, float lon, float range);

// Picks the most detailed listed map that covers the view (the last one that
// qualifies, entry 1 when none does); sets cosLat and ScreenName "MAP".
void choose_map(Program& p);
