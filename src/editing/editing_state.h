#pragma once
// State of the editing subsystem.

struct SelectionState {
    int SelectedSlot = 0;  // PositList slot being shown or edited; -1 for none
    float Hooked = 0;      // the operator has hooked a station
    int HookedSlot = 0;    // PositList slot of the hooked station; -1 for none
};
