#pragma once
// The decaying schedules of this station's reports.

#include "core/program.h"

void show_togo(Program& p);
void transmit_pass(Program& p);
