#pragma once
// State of the screens subsystem.

#include <array>
#include <string>

struct ScreenState {
    std::array<std::string, 79> QuickRef;  // the F1 window's entries, 15 characters each
};
