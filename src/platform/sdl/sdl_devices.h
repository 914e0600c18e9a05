#pragma once
// The window, its keyboard and the sound card, opened together for the program.

#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

struct SdlDevices {
    std::unique_ptr<Presenter> presenter;
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<Speaker> speaker;
};

// nullopt when no window can be opened (no display to open it on). The
// speaker is silent when no audio device opens. The presenter must be handed
// to the program's Display, which keeps the window painted from then on.
std::optional<SdlDevices> open_sdl_devices(const std::string& title);

// The sound card alone, for a station without a window (silent when none opens).
std::unique_ptr<Speaker> open_sdl_speaker();
