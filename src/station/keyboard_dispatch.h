#pragma once
// One key from the keyboard, dispatched to its command through three tables
// searched in order: the one-character keys, the control keys and, for a
// NUL + scan code, the extended keys (after the paging keys). The first exact
// match wins; a key without an entry does nothing.

#include <span>
#include <string>
#include <string_view>

#include "core/commands.h"
#include "core/program.h"
#include "platform/keyboard.h"

struct KeyCommand {
    std::string_view key;  // the upper-cased key
    Command run;           // nullptr: the key is known but does nothing
};
struct ScanCommand {
    unsigned char scan;  // the upper-cased scan character
    Command run;
};

std::span<const KeyCommand> one_character_keys();
std::span<const KeyCommand> control_keys();
std::span<const ScanCommand> extended_keys();

// The command a key (as the poll returns it) reaches, or nullptr.
Command find_command(std::string_view key);

// The paging factor of an extended key's scan character, 0 when it has none.
// PgUp and PgDn also set the list step that the other paging keys reuse.
float paging_factor(Program& p, unsigned char scan);

// Called once per loop pass: takes one key, if any, and dispatches it; with
// no key, one mouse event.
void poll_keyboard(Program& p);
// A mouse event, as the key it stands for: on the map a click places the
// cursor (or hooks the station clicked) and the wheel zooms in (up) and out
// (down) as PgDn and PgUp do; on a list a click moves the list cursor to the
// row clicked and the wheel pages as PgUp and PgDn do. Elsewhere nothing.
void dispatch_mouse(Program& p, const MouseEvent& event);
// Everything poll_keyboard does with a key once it has one.
void dispatch_key(Program& p, std::string_view key);
