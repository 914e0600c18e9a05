#pragma once
// The map list file: which maps exist and what each covers.

#include "core/program.h"

void read_map_list(Program& p);
