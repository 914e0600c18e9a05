// First cut: these do nothing yet; the subsystem fills them in.
#include "core/configuration.h"

void read_configuration(Program&) {}
void first_run_setup(Program&) {}
