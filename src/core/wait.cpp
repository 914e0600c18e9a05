#include "core/wait.h"

#include <algorithm>

namespace {
constexpr float kStep = 0.02f;  // short enough for the pacing pauses, long enough to idle
}

void wait_seconds(Program& p, float s) {
    Clock& clock = p.io.clock;
    float start = clock.seconds();
    for (;;) {
        const float now = clock.seconds();
        if (now < start) start = now;  // midnight: time again from here
        const float left = s - (now - start);
        if (left <= 0) return;
        pause_step(p, std::min(left, kStep));
    }
}

void pause_step(Program& p, float s) {
    p.io.keyboard.wait(0);
    p.io.clock.sleep(s);
}

float seconds_since(Program& p, float since) {
    float d = p.io.clock.seconds() - since;
    if (d < 0) d += p.core.DayLength;
    return d;
}
