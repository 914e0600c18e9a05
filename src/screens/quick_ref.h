#pragma once
// The quick-reference table the F1 window shows three entries at a time.

#include "core/program.h"

// Fills QuickRef: entries 1-75 with their texts (15 characters each), the others blank.
void fill_quick_ref(Program& p);
