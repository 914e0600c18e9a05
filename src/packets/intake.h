#pragma once
// Reading monitored lines from the TNC port.

#include "core/program.h"

void packet_intake(Program& p);
