// First cut: these do nothing yet; the subsystem fills them in.
#include "map/map_list.h"

void read_map_list(Program&) {}
