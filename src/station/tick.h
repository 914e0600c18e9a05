#pragma once
// The 5-second tick of the polling loop.

#include "core/program.h"

void tick(Program& p);
