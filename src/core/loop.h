#pragma once
// The polling loop.

#include "core/program.h"

// One pass of the loop: the tick when due, a pending own fix, packet intake,
// one key, at most one sensor read. Returns true when it took bytes from a
// port (more may be waiting); the loop idles briefly after any other pass.
bool loop_pass(Program& p);

// Runs passes until the program ends (ProgramEnded); never returns otherwise.
[[noreturn]] void run_loop(Program& p);
