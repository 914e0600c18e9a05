#pragma once
// The status line on text row 24.

#include "core/program.h"

void draw_status_line(Program& p);
