/*
 * Asks SDL for the window's X11 connection and returns its descriptor; a null window, a failed
 * query or another driver gives -1.
 */
#include "platform/sdl/sdl_connection.h"

#include <SDL_syswm.h>

int display_connection_descriptor(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}
