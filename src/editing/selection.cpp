// First cut: this does nothing yet; the subsystem fills it in.
#include "editing/selection.h"

void show_selected(Program&) {}
