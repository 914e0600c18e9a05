#pragma once
// The 5-second tick of the polling loop. It drives the subsystems and is
// defined with the loop (station/tick.cpp); it is declared here because a
// replay and a GPS fix run it from inside their own waits.

#include "core/program.h"

void tick(Program& p);
