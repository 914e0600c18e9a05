#pragma once
// The TNC port's device going away and coming back, as the station tells
// the operator: a notice on row 25 while it is away, and the TNC set up
// again when it is back.

#include "core/program.h"

// Called every pass of the polling loop.
void watch_tnc_port(Program& p);
// What the TNC port's link has to say (a relay login that may only
// receive), on row 25 and to whoever started the station. Called every pass
// after intake, so that it comes once the screen is up and after what the
// TNC printed while it was set up.
void show_tnc_port_notice(Program& p);
