#include "platform/sdl/sdl_devices.h"

#include <SDL.h>

#include "platform/posix/quiet_stderr.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/sdl_speaker.h"

std::optional<SdlDevices> open_sdl_devices(const std::string& title) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the program keeps its own signals
    std::shared_ptr<SdlScreen> screen;
    {
        // Finding no display is no error: the caller says what it does instead.
        const QuietStderr quiet;
        screen = SdlScreen::open(title);
    }
    if (!screen) return std::nullopt;
    SdlDevices devices;
    devices.presenter = std::make_unique<SdlPresenter>(screen);
    devices.keyboard = std::make_unique<SdlKeyboard>(screen);
    devices.speaker = open_sdl_speaker();
    return devices;
}

std::unique_ptr<Speaker> open_sdl_speaker() { return SdlSpeaker::open(); }
