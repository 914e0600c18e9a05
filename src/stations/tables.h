#pragma once
// Finding, adding, ordering and ageing the station table records.

#include "core/program.h"

void hour_rollover(Program& p);
