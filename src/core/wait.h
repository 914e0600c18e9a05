#pragma once
// Waiting on the clock.

#include "core/program.h"

// Waits s seconds by the program's clock, sleeping in small steps. When the
// clock passes midnight during the wait, timing restarts from the new value.
void wait_seconds(Program& p, float s);

// One small step of a wait: lets the window take its events (and repaint),
// then sleeps s seconds by the clock.
void pause_step(Program& p, float s);

// Seconds from `since` to now, counting across one midnight.
float seconds_since(Program& p, float since);
