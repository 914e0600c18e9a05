/*
 * Waits are loops of short sleeps measured against the program's clock, each step giving the
 * keyboard a turn first, with a clock that runs backwards taken as midnight.
 */
#include "core/wait.h"

#include <algorithm>
#include <cmath>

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

void pause_for_port(Program& p, SerialPort& port, float s) {
    p.io.keyboard.wait(0);
    const int fd = port.poll_fd();
    // With no readable-wait hook or no descriptor there is nothing to wake on, so the whole step
    // is slept.
    if (!p.io.wait_readable || fd < 0) {
        p.io.clock.sleep(s);
        return;
    }
    // Rounded up to at least 1 ms: 0.0004 s would otherwise become 0.
    p.io.wait_readable(fd, std::max(1, static_cast<int>(std::ceil(s * 1000.0f))));
}

bool wait_for_port(Program& p, SerialPort& port, float s, const std::function<bool()>& ready) {
    Clock& clock = p.io.clock;
    float start = clock.seconds();
    for (;;) {
        if (ready()) return true;
        const float now = clock.seconds();
        if (now < start) start = now;  // midnight: time again from here
        const float left = s - (now - start);
        if (left <= 0 || !port.is_open()) return false;
        pause_for_port(p, port, std::min(left, kStep));
    }
}

float seconds_since(Program& p, float since) {
    float d = p.io.clock.seconds() - since;
    // With a DayLength of 86400, from 86390 to 10 gives -86380, corrected to 20.
    if (d < 0) d += p.core.DayLength;
    return d;
}
