#include "core/tnc_reply.h"

#include <algorithm>

#include "core/error_trap.h"
#include "core/wait.h"

namespace {

constexpr float kPollStep = 0.01f;
// A line longer than the port's whole buffer is no line the TNC prints: it
// is handed back as it stands so the pending buffer cannot grow without end.
constexpr std::size_t kMaxPending = 2048;

// Leading control characters (the line feed after the last carriage return)
// are no part of a line.
std::string_view without_leading_controls(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < ' ') ++i;
    return text.substr(i);
}

// Moves what waits on the port into the pending buffer, reporting an overflow.
void collect(Program& p, SerialPort& port) {
    const int waiting = port.bytes_waiting();
    if (const int err = port.take_error(); err != 0) error_trap(p, err);
    if (waiting <= 0) return;
    const std::size_t room = kMaxPending - std::min(kMaxPending, p.core.TncPending.size());
    p.core.TncPending +=
        port.read(static_cast<int>(std::min<std::size_t>(room, static_cast<std::size_t>(waiting))));
}

// The text before the first CR into line, keeping the rest; false when
// there is none.
bool take_line(PendingText& pending, std::string& line) {
    const std::string_view text = pending.view();
    const std::size_t cr = text.find('\r');
    if (cr == std::string_view::npos) {
        if (text.size() < kMaxPending) return false;
        line.assign(without_leading_controls(text));
        pending.clear();
        return true;
    }
    line.assign(without_leading_controls(text.substr(0, cr)));
    pending.drop_front(cr + 1);
    return true;
}

}  // namespace

SerialPort* tnc_port(Program& p) { return p.io.port(p.settings.TncPort); }

void flush_tnc_input(Program& p) {
    if (!is_set(p.settings.TncPresent)) return;
    p.core.TncPending.clear();
    SerialPort* port = tnc_port(p);
    if (!port || !port->is_open()) return;
    // Bounded: a device that never stops talking cannot hold the program here.
    for (int i = 0; i < 64; ++i) {
        const int waiting = port->bytes_waiting();
        if (waiting <= 0) break;
        port->read(waiting);
    }
    port->take_error();
}

std::string read_tnc_reply(Program& p, float timeout) {
    std::string line;
    read_tnc_reply_into(p, tnc_port(p), timeout, line);
    return line;
}

void read_tnc_reply_into(Program& p, SerialPort* port, float timeout, std::string& line) {
    PendingText& pending = p.core.TncPending;
    // A line collected before is taken without asking the port or the clock.
    if (take_line(pending, line)) {
        p.core.LastLine = line;
        return;
    }
    float start = p.io.clock.seconds();
    for (;;) {
        if (take_line(pending, line)) break;
        // A port that was lost still hands over what it received before.
        if (port) collect(p, *port);
        if (take_line(pending, line)) break;
        if (!port || !port->is_open()) {
            // Nothing more can come: the start of a line whose end never
            // arrived is no line.
            pending.clear();
            line.clear();
            break;
        }
        const float now = p.io.clock.seconds();
        if (now < start) start = now;
        if (now - start >= timeout) {
            line.assign(without_leading_controls(pending.view()));
            pending.clear();
            break;
        }
        // Woken by the rest of the line as soon as it arrives.
        pause_for_port(p, *port, kPollStep);
    }
    p.core.LastLine = line;
}
