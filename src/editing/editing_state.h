#pragma once
// State of the editing subsystem.

struct SelectionState {
    int SelectedSlot = -1;  // the PositList slot being shown or edited; -1 for none
};
