#pragma once
// Alt-R: the track history played back on the map, from memory or from a
// file, point by point, with keys for speed, pause, zoom and labels; G writes
// what is being replayed as a GPX file.

#include <string>
#include <vector>

#include "core/program.h"

inline constexpr int kReplayChannel = 5;
// The PositList slot a replayed record is plotted from (past the last one a
// station ever takes).
inline constexpr int kReplaySlot = kMaxPosits + 1;

// The GPX file for the records of a replay: beside a history file with the
// extension GPX, or HSTS\TKddhhmm.GPX for the track memory.
std::string gpx_name_for(const Program& p, const std::string& history_path);
// Writes records as a GPX file (through a temporary copy); false when it
// could not be written.
bool write_gpx(Program& p, const std::string& path, const std::vector<std::string>& records);
