#pragma once
// The window's connection to the display as a descriptor, kept apart from
// the rest of the window code: the X headers it needs name a type Display
// of their own.

#include <SDL.h>

// The descriptor that becomes readable when the display sends the window an
// event; -1 where the video driver gives none.
int display_connection_descriptor(SDL_Window* window);
