#pragma once
// State of the editing subsystem.

struct SelectionState {
    int SelectedSlot = -1;  // PositList slot being shown or edited; -1 for none
    float Hooked = 0;       // the operator has hooked a station
    int HookedSlot = 0;     // PositList slot of the hooked station; -1 for none
    // The map cursor, degrees (longitude west positive).
    float CursorLat = 0;
    float CursorLon = 0;
};
