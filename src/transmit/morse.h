#pragma once
// Morse code on the speaker: new log entries announced while CwAnnounce is on.

#include <string>
#include <string_view>

#include "core/program.h"

// The pattern of a character ("-" one unit of tone, a blank one unit of
// silence), nullptr for a character the code has no entry for.
const char* morse_pattern(char c);
// Plays text at the speed (15 is one clock tick per unit) and waits while it
// plays. The heard time and stamp of a beacon entry (positions 13 to 28 of
// "de " + entry, when the 14th character is not ":") are skipped.
void send_morse(Program& p, std::string_view text, float speed);
