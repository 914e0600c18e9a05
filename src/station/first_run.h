#pragma once
// The first-run questions that fill the Settings when there is no
// configuration file, and the two sensor period questions (also Alt-S).

#include "core/program.h"

void first_run_setup(Program& p);
void ask_sensor_periods(Program& p);
