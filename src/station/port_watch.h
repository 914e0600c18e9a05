#pragma once
// The TNC port's device going away and coming back, as the station tells
// the operator: a notice on row 25 while it is away, and the TNC set up
// again when it is back.

#include "core/program.h"

// Called every pass of the polling loop.
void watch_tnc_port(Program& p);
