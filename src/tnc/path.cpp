/*
 * Shows and changes the digipeater path that the TNC holds. change_path prints the advice, puts
 * the TNC into command mode with Ctrl-C, reads the present path through read_path and sends the
 * operator's answer as an UNPROTO command. It then asks the TNC again, so p.settings.ViaPath
 * follows the TNC's own answer and not the typed text. The closing conv takes the TNC out of
 * command mode, so the other commands have to come before it.
 */
#include "tnc/path.h"

#include "base/text.h"
#include "core/commands.h"
#include "core/prompts.h"
#include "core/tnc_reply.h"
#include "core/wait.h"
#include "screens/boxes.h"
#include "screens/status_line.h"
#include "transmit/tnc_write.h"

namespace {

// Eight digipeaters of up to nine characters and their commas.
constexpr int kMaxPath = 79;

void advice(Program& p) {
    Display& d = p.io.display;
    for (const char* line : {
             " TEKO starts every new user with the alias RELAY and the path TEKO VIA RELAY,",
             " so that neighbouring stations relay each other's positions.  That should only",
             " last until you know the best digipeater near you: then use its exact call.",
             " Dedicated wide-area digipeaters carry the alias WIDE, so that mobiles can",
             " travel anywhere using WIDE.  Avoid generic calls (RELAY, WIDE) where you can:",
             " stations between two of them hear both and their packets collide.",
             " The C key shows the path in use on the status line.",
             "",
             " Every packet TEKO sends goes via this path: positions, objects, messages and",
             " acknowledgements.  Keep it as short as will reach the stations you want.",
             "",
         }) {
        d.print(line);
    }
    if (is_set(p.settings.HfBand)) {
        d.print(" HF: all aliases are ECHO on HF, so RELAY in a path does not wake the country.");
        d.print(" Go via a strong DX station's call to fill your skip zone; via ECHO only in an");
        d.print(" emergency.");
    } else {
        d.print(" New nets: CALL,RELAY reaches past CALL; RELAY,CALL the neighbourhood and CALL.");
        d.print(" Digipeaters: use DIGI, or WIDE when midway between two WIDEs; never WIDE,RELAY.");
        d.print(" Mobiles: WIDE, or WIDE,WIDE.");
    }
}

}  // namespace

std::string path_in_unproto_reply(const std::string& reply) {
    // The search ignores case and gives a 1-based position, 0 when nothing is found. In "UNPROTO
    // TEKO VIA RELAY" VIA is at 14, and 14 + 4 = 18 is the R of RELAY, past the blank after VIA.
    const int via = text::instr(text::upper(reply), "VIA", 9);
    if (via == 0) return {};
    return text::left(text::trim(tnc_safe_line(text::mid(reply, via + 4))), kMaxPath);
}

bool read_path(Program& p) {
    // Bytes still waiting from earlier traffic would otherwise be read as the start of the answer
    // to UN.
    flush_tnc_input(p);
    write_tnc_line(p, "UN ");
    const std::string reply = read_tnc_reply(p, kShortReply);
    const std::string path = path_in_unproto_reply(reply);
    if (path.empty()) return false;
    p.settings.ViaPath = path;
    return true;
}

void change_path(Program& p) {
    Display& d = p.io.display;
    d.cls();
    p.messaging.MessageWindowShown = 0;
    p.core.ScreenName = "VIA";
    d.print(" VIA DIGIPEATER CONSIDERATIONS:");
    d.print("");
    advice(p);
    // UN is obeyed only in command mode; in converse mode the TNC would transmit it as text.
    write_tnc_bytes(p, std::string(1, kCtrlC));
    wait_seconds(p, 0.1f);
    const bool reported = read_path(p);
    d.print("Your current path is via " + p.settings.ViaPath +
            (reported ? "" : "   (the TNC did not report its path)"));
    d.print("");
    d.print("Enter new path DIGI1,DIGI2,ETC (or CR for no change)? ", false);
    outline_rows(p, 1, 19, 11);
    // Trimming makes an answer of blanks count as no change.
    const std::string answer = text::trim(input_line(p, d.cursor_row(), d.cursor_col()));
    if (!answer.empty()) {
        write_tnc_line(p, "UNPROTO TEKO VIA " + answer);
        wait_seconds(p, 0.1f);
        read_path(p);
    }
    wait_seconds(p, 0.1f);
    write_tnc_line(p, "conv");
    outline_rows(p, 1, 19, 14);
    draw_status_line(p);
}

void edit_via_path(Program& p) { change_path(p); }
