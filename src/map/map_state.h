#pragma once
// State of the map subsystem: the per-mode screen constants and the viewport.
// The map centre and range themselves are the Settings fields MapCenterLat,
// MapCenterLon and MapRange.

#include <string>

// Fixed at start-up by the graphics mode that could be set.
struct DisplayGeometry {
    std::string DisplayKind = "EGA";  // "CGA" on either 640x200 mode
    float x0 = 320;                   // horizontal centre
    float y0 = 175;                   // vertical centre: 175, or 100 on CGA
    float V = 1;                      // vertical map factor: 1, or 0.5 on CGA
    float W = 1;                      // text-row factor k: 1, or 0.5714286 on CGA
    float RowHeight = 14;             // 14 x W
    bool TwoColour = false;           // only the 640x200 two-colour mode could be set
};

struct MapView {
    float StartLat = 0;  // the start-up view, for the End key
    float StartLon = 0;
    float StartRange = 0;
};

struct MapState {
    DisplayGeometry Geometry;
    MapView View;
};
