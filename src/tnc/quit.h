#pragma once
// Leaving the program: the TNC is handed back to the operator's own settings.

#include "core/program.h"

// Q: asks for confirmation; on "Q" sets the TNC's own beacon, plays back
// RESTORE.TNC to the TNC, saves the standard backup and ends the program
// (ProgramEnded). Any other key returns to the program.
void quit_program(Program& p);
// The same as a confirmed quit, without its questions (the beacon keeps the
// default answer): for a request to end from outside, a signal. Ends the
// program (ProgramEnded).
void quit_without_questions(Program& p);
