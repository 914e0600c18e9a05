#pragma once
// Putting the TNC into the state the program needs.

#include "core/program.h"

void initialise_tnc(Program& p);
