#pragma once
// The configuration file and the first-run questions.

#include "core/program.h"

void read_configuration(Program& p);
void first_run_setup(Program& p);
