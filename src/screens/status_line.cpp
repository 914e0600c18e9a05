// First cut: these do nothing yet; the subsystem fills them in.
#include "screens/status_line.h"

void draw_status_line(Program&) {}
