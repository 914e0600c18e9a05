#include "core/commands.h"

void import_nws_data(Program&) {}
void import_nws_positions(Program&) {}
