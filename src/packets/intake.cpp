// First cut: these do nothing yet; the subsystem fills them in.
#include "packets/intake.h"

void packet_intake(Program&) {}
