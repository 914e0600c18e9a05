#pragma once
// State of the messaging subsystem.

#include <array>
#include <string>

struct MessagingState {
    std::array<std::string, 11> OutMessages;
    std::array<float, 11> OutNextSend{};
    std::array<float, 11> OutPeriod{};
    float MessageWindowShown = 0;  // cleared by everything that clears the screen
};
