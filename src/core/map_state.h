#pragma once
// State of the map subsystem: the screen constants of the video mode, the
// viewport, the map list, the four loaded map slots and the feature toggles.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display.h"

// Screen constants fixed by the video mode at start-up.
struct DisplayGeometry {
    std::string DisplayKind = "EGA";  // "CGA" on either 640x200 mode
    float x0 = 320;                   // horizontal centre
    float y0 = 175;                   // vertical centre: 175, or 100 on CGA
    float V = 1;                      // vertical map factor: 1, or 0.5 on CGA
    float W = 1;                      // text-row factor k: 1, or 0.5714286 on CGA
    float RowHeight = 14;             // 14 x W
    bool TwoColour = false;           // only the 640x200 two-colour mode could be set
};

// The viewport and the cursor as last drawn. The centre and range themselves
// are the settings MapCenterLat, MapCenterLon and MapRange.
struct MapView {
    float cosLat = 1;         // COS(MapCenterLat / 57.296), set when the map is chosen
    float e = 10000.0f / 64;  // pixels per degree of latitude before V
    float cx = 1.3714286f;    // horizontal degree factor
    float ey = 1;             // vertical pixels per degree; 1 until the first redraw

    int CurrentMap = 1;   // MapList entry
    int PreviousMap = 1;  // the candidate just before the current one in the last choice
    int CurrentSlot = 0;  // map slot being drawn
    // Per-redraw factors of the current slot: point k is at
    // (x(k) x MapScale x cx + MapOffsetX, y(k) x MapScale + MapOffsetY).
    float MapScale = 1, MapOffsetX = 320, MapOffsetY = 175;

    float CursorX = 320, CursorY = 175;  // where the cursor circle was last drawn
    bool CursorDrawn = false;
    std::string CursorText;  // "/" + latitude text + "/" + longitude text
    bool StatusPending = false;

    float StartLat = 0, StartLon = 0, StartRange = 0;  // the start-up view, for the End key
    float ListLat = 0, ListLon = 0, ListRange = 64;    // first three lines of the map list
};

struct MapListEntry {
    std::string Name;  // 12 characters, blank padded
    float Lat = 0;
    float Lon = 0;    // west positive
    float Range = 0;  // half-size of the coverage in minutes of arc
};

struct MapLabel {
    std::string Text;  // 12 characters
    float Lat = 0, Lon = 0;
    float MaxRange = 0;  // shown while R is not above it
};

inline constexpr int kMaxMapPoints = 1500;
inline constexpr int kMaxMapLabels = 99;
inline constexpr int kMapSlots = 4;

struct MapSlot {
    std::string Name;  // the MapList name of the map held; empty while the slot is free
    float OriginLat = 0, OriginLon = 0;
    float UnitsPerDegree = 1;
    int UseCount = 0;
    int PointCount = 0;
    // Points 1..PointCount; element 0 is the origin (0, 0). y is stored times V.
    std::array<std::int16_t, kMaxMapPoints + 1> X{};
    std::array<std::int16_t, kMaxMapPoints + 1> Y{};
    int LabelCount = 0;
    std::array<MapLabel, kMaxMapLabels + 1> Labels;  // 1..LabelCount
};

// Map features the operator can switch off (Alt-F). Flags as in Settings.
struct FeatureToggles {
    float All = -1, Boarder = -1, Call = -1, Dim = 0, Heading = -1, Label = -1;
    float MsgTrc = 0, Road = -1, Water = -1, Tint = 0;
};

// A station symbol as it was drawn once, away from everything, for one
// colour, tint and mode: the dots its shapes set between its flood fills
// (a fill depends on what is already on the screen, so it is done each time).
struct SymbolStamp {
    struct Fill {
        int x, y, colour;  // from the symbol's point
    };
    bool usable = false;  // false: drawn shape by shape
    int reach = 0;        // no dot is further from the point than this, either way
    std::vector<std::vector<Display::StampDot>> parts;  // one more than fills
    std::vector<Fill> fills;
};

struct MapState {
    DisplayGeometry Geometry;
    MapView View;

    std::array<MapListEntry, 121> MapList;  // entries 1..MapCount
    int MapCount = 0;
    bool MapListMissing = false;  // start-up cannot go on without the list

    std::array<MapSlot, kMapSlots> Slots;
    int NextSlot = 0;
    std::string LoadNotice;  // a map file cut at the slot's limits, said once after the redraw

    FeatureToggles features;
    float MapBordersShown = 0;  // the outlines of the listed maps are drawn over the map (Alt-M)
    float BorderThreshold = 256;

    float JustMode = 0;
    std::string JustSymbol;  // empty until J chooses one
    float HelpScroll = 0;    // the F1 window is shown over the status box; Up and Down scroll it
    int QuickRefFirst = 1;   // its first entry

    std::uint16_t LastLinePattern = 0;  // of the last bearing or dead-reckoning line

    // The symbols (and movement-line rings) drawn so far, by symbol, colour,
    // tint and mode; each is what those alone make of it, so it never needs
    // to be made again.
    std::unordered_map<std::uint64_t, SymbolStamp> SymbolStamps;
    std::unique_ptr<Display> SymbolScratch;  // the screen they are drawn on, off the real one
};
