// Provisional line reader for the TNC port, kept to the declared behaviour
// until the full one (with the error trap's retries) replaces it.
#include "core/tnc_reply.h"

#include <cmath>

#include "core/program.h"

namespace {
// A TNC never sends lines this long; a stream without carriage returns is cut here.
constexpr std::size_t kMaxPending = 4096;

std::string strip_leading_controls(std::string line) {
    std::size_t n = 0;
    while (n < line.size() && static_cast<unsigned char>(line[n]) < ' ') ++n;
    line.erase(0, n);
    return line;
}
}  // namespace

std::string read_tnc_reply(Program& p, float timeout_seconds) {
    SerialPort* port = p.io.port(p.settings.TncPort);
    std::string& pending = p.core.TncPending;
    float start = p.io.clock.seconds();
    for (;;) {
        if (port != nullptr) {
            const int waiting = port->bytes_waiting();
            if (waiting > 0) pending += port->read(waiting);
        }
        const auto cr = pending.find('\r');
        if (cr != std::string::npos) {
            std::string line = pending.substr(0, cr);
            pending.erase(0, cr + 1);
            return strip_leading_controls(std::move(line));
        }
        const float now = p.io.clock.seconds();
        if (now < start) start = now;  // midnight: time again from the new clock value
        if (now - start >= timeout_seconds || pending.size() >= kMaxPending) break;
        p.io.clock.sleep(0.02f);
    }
    std::string line;
    line.swap(pending);
    return strip_leading_controls(std::move(line));
}
