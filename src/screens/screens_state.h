#pragma once
// State of the screens subsystem.

#include <array>
#include <string>

struct ScreenState {
    // The pocket help table shown three entries at a time by F1 on the map
    // (entries 1..75, 15 characters each).
    std::array<std::string, 79> QuickRef;
};
