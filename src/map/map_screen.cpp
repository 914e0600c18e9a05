// First cut: these do nothing yet; the subsystem fills them in.
#include "map/map_screen.h"

void draw_map_for_view(Program&) {}
void show_default_map_notice(Program&) {}
