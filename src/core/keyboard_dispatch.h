#pragma once
// One key from the keyboard, dispatched to its command.

#include "core/program.h"

void poll_keyboard(Program& p);
