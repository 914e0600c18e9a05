// First cut: these do nothing yet; the subsystem fills them in.
#include "transmit/scheduler.h"

void show_togo(Program&) {}
void transmit_pass(Program&) {}
