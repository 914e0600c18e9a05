/*
 * Carries what the TNC port reports to row 25: its device going away or returning, and any text
 * the link offers. Both functions do nothing unless a TNC is configured and its port exists. A
 * partly read line is dropped on loss and on return, so bytes from before and after the gap never
 * join.
 */
#include "station/port_watch.h"

#include <string>

#include "base/text.h"
#include "core/prompts.h"
#include "core/tnc_reply.h"
#include "tnc/tnc_init.h"

void watch_tnc_port(Program& p) {
    if (!is_set(p.settings.TncPresent)) return;
    SerialPort* port = tnc_port(p);
    if (!port) return;
    const std::string& name = p.settings.TncPort;
    switch (port->take_event()) {
        case PortEvent::None:
            return;
        case PortEvent::Lost: {
            // The start of a line whose end will never come is no line.
            p.core.TncPending.clear();
            const std::string why = port->error_detail();
            show_row25_notice(
                p, name + " TNC lost" + (why.empty() ? "" : " (" + why + ")") + " - trying again");
            return;
        }
        case PortEvent::Back:
            p.core.TncPending.clear();
            show_row25_notice(p, name + " TNC is back - setting it up");
            // A text-mode TNC that was switched off has forgotten the settings.
            initialise_tnc(p);
            // Replaces the "setting it up" text once initialise_tnc has returned.
            show_row25_notice(p, name + " TNC is back");
            return;
    }
}

void show_tnc_port_notice(Program& p) {
    if (!is_set(p.settings.TncPresent)) return;
    SerialPort* port = tnc_port(p);
    if (!port) return;
    const std::string said = port->take_notice();
    if (said.empty()) return;
    show_row25_notice(p, said);
    // The report channel is optional, so it is tested before the call.
    if (p.io.report) p.io.report(p.settings.TncPort + " " + said);
}
