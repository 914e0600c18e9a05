#include "station/command_shell.h"

#include <string_view>

#include "base/text.h"
#include "core/commands.h"
#include "transmit/scheduler.h"
#include "core/prompts.h"
#include "map/map_screen.h"

namespace {

constexpr int kOutputRows = 23;  // rows 24 and 25 stay for the prompts

// Shows a prompt on row 25 and waits for a key (at most the usual 15
// seconds); false when it was Escape.
bool pause_for_key(Program& p, std::string_view prompt) {
    Display& d = p.io.display;
    d.locate(25, 1);
    d.print(text::pad(prompt, 79), false);
    d.present();
    return get_key_timed(p) != "\x1b";
}

// The command's output, a page of rows at a time.
void show_output(Program& p, std::string_view output) {
    Display& d = p.io.display;
    std::size_t at = 0;
    while (at < output.size()) {
        std::size_t end = output.find('\n', at);
        if (end == std::string_view::npos) end = output.size();
        std::string_view line = output.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = end + 1;
        if (d.cursor_row() > kOutputRows) {
            if (!pause_for_key(p, "-- more: press a key (Esc skips the rest) --")) return;
            d.cls();
        }
        d.print(line);
    }
}

}  // namespace

void command_shell(Program& p) {
    const std::string command =
        ask_line(p, "Hit ENTER for DOS Shell (EXIT to return) or type DOS cmd ");
    Display& d = p.io.display;
    // Packets wait in the port buffers while the command runs.
    d.text_screen(true);
    if (!text::trim(command).empty()) {
        d.print("> " + command);
        d.present();
        std::string output;
        const int status = p.io.files.run_command(command, output);
        show_output(p, output);
        pause_for_key(
            p, "Exit status " + std::to_string(status) + ".  Press a key to return to the map.");
    } else if (p.io.files.has_terminal()) {
        d.print("The shell runs in the terminal TEKO was started from: type EXIT there to return.");
        d.present();
        p.io.files.run_shell("");
    } else {
        d.print("TEKO was not started from a terminal, so there is no shell to type into here.");
        d.print("Use Alt-D again and type the command to run.");
        pause_for_key(p, "Press a key to return to the map.");
    }
    d.text_screen(false);
    draw_map_for_view(p);
    transmit_pass(p);
}
