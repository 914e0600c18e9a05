#pragma once
// State of the files subsystem: the backup name to offer next, the forced
// write of the two logs and the replay.

#include <string>

struct FilesState {
    // The last backup loaded whose name begins with FREQ or HF: the default
    // name of the next save.
    std::string FrequencyName;
    // Set by a named save so that the logs are written even while LogEnabled
    // is off; cleared by each writer when it writes.
    bool ForcedWrite = false;
    // The replay: step delay in seconds, pause flag.
    float ReplayDelay = 0.4f;
    bool ReplayPaused = false;
};
