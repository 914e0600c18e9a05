#pragma once
// State of the editing subsystem.

struct SelectionState {
    int SelectedSlot = -1;  // the PositList slot being shown or edited; -1 for none
    // The map cursor, degrees (longitude west positive).
    float CursorLat = 0;
    float CursorLon = 0;
};
