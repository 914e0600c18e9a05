#include "core/commands.h"

void replay_track_history(Program&) {}
