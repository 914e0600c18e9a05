// First cut: these do nothing yet; the subsystem fills them in.
#include "stations/tables.h"

void hour_rollover(Program&) {}
