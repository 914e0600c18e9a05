// First cut: these do nothing yet; the subsystem fills them in.
#include "core/keyboard_dispatch.h"

void poll_keyboard(Program&) {}
