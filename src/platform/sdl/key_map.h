#pragma once
// How the keys of an SDL keyboard become the keys the program knows: one
// character, or NUL and the PC scan code of an extended key.

#include <SDL_keycode.h>

#include <string>

// The PC key for a key press, or "" when the key gives nothing or its
// character arrives as text input instead (plain printable keys, so that
// shifted characters follow the keyboard's layout). As on the PC keypad,
// the keypad gives digits when NumLock is on or Shift is held (not both),
// and the cursor keys otherwise; Shift with an arrow key or End also gives
// the keypad digit, so a keyboard without a keypad reaches those commands.
std::string pc_key_for(SDL_Keycode sym, Uint16 mod);

// Text input (UTF-8) as keys of the PC character set; characters the PC set
// lacks are dropped.
std::string pc_text_for(const char* utf8);
