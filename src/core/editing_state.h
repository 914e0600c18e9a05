#pragma once
// State of the editing subsystem: the cursor, the selected and hooked
// stations and the stepping slots. AlarmSlot and TrackedSlot live with the
// station tables, whose reordering moves them.

struct SelectionState {
    int SelectedSlot = -1;  // PositList slot being shown or edited; -1 for none
    // LatestList slot being shown; -1 for none, -2 from a list row off the list.
    int SelectedLatestSlot = -1;
    float Hooked = 0;    // the operator has hooked a station
    int HookedSlot = 0;  // PositList slot of the hooked station; -1 for none
    // The map cursor, degrees (longitude west positive).
    float CursorLat = 0;
    float CursorLon = 0;
    // Where the hook circle was last drawn, so that it can be erased.
    float HookCircleX = 0;
    float HookCircleY = 0;
    bool HookCircleDrawn = false;
    int StepSlot = 0;    // PositList slot of + and -
    int WxStepSlot = 0;  // PositList slot of Alt-W; -1 starts again at slot 0
};
