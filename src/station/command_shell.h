#pragma once
// Alt-D: one command, or an interactive shell, on a plain text screen.

#include "core/program.h"

void command_shell(Program& p);
