#pragma once
// Waiting on the clock, and on input from a port.

#include <functional>

#include "core/program.h"

// Waits s seconds by the program's clock, sleeping in small steps. When the
// clock passes midnight during the wait, timing restarts from the new value.
void wait_seconds(Program& p, float s);

// One small step of a wait: lets the window take its events (and repaint),
// then sleeps s seconds by the clock.
void pause_step(Program& p, float s);

// One small step of a wait for input from the port: lets the window take
// its events, then sleeps at most s seconds, waking as soon as bytes arrive
// on the port (or a key or window event comes).
void pause_for_port(Program& p, SerialPort& port, float s);

// Waits at most s seconds by the clock until ready() holds, asking it again
// whenever bytes arrive on the port; never sleeps while input piles up. True
// when ready() held, false when the time ran out first.
bool wait_for_port(Program& p, SerialPort& port, float s, const std::function<bool()>& ready);

// Seconds from `since` to now, counting across one midnight.
float seconds_since(Program& p, float since);
