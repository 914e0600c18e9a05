/*
 * Strips a line of control characters and sends it with one carriage return to the TNC port, or,
 * while FromNetwork is set, queues it in NetworkReplies without touching the port.
 */
#include "transmit/tnc_write.h"

#include "core/error_trap.h"
#include "core/tnc_reply.h"

std::string tnc_safe_line(std::string_view line) {
    std::string out;
    for (const char c : line) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) continue;
        if (static_cast<int>(out.size()) == kMaxTncLine) break;
        out += c;
    }
    return out;
}

void write_tnc_bytes(Program& p, std::string_view bytes) {
    if (!is_set(p.settings.TncPresent)) return;
    SerialPort* port = tnc_port(p);
    if (!port || !port->is_open()) return;
    with_error_trap(p, [&] { return port->write(bytes); });
}

void write_tnc_line(Program& p, std::string_view line) {
    // Intake's answer to a line from the relay network goes back there.
    if (p.packets.FromNetwork) {
        // Once 8 replies are queued, further ones are dropped and the caller is not told.
        if (p.packets.NetworkReplies.size() < 8) p.packets.NetworkReplies.push_back(tnc_safe_line(line));
        return;
    }
    write_tnc_bytes(p, tnc_safe_line(line) + "\r");
}
