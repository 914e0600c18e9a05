#include "core/command_shell.h"

#include "core/commands.h"
#include "core/prompts.h"

void command_shell(Program& p) {
    const std::string command =
        ask_line(p, "Hit ENTER for DOS Shell (EXIT to return) or type DOS cmd ");
    // Packets wait in the port buffers while the shell runs.
    p.io.display.text_screen(true);
    p.io.files.run_shell(command);  // an empty command starts an interactive shell
    p.io.display.text_screen(false);
    p.io.display.present();
    transmit_pass(p);
}
