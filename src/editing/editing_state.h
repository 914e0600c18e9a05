#pragma once
// State of the editing subsystem.

struct SelectionState {
    // The map cursor, degrees (longitude west positive).
    float CursorLat = 0;
    float CursorLon = 0;
};
