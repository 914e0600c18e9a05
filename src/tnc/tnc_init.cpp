// First cut: these do nothing yet; the subsystem fills them in.
#include "tnc/tnc_init.h"

void initialise_tnc(Program&) {}
