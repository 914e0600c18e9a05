#pragma once
// Finding, adding, ordering and ageing the station table records.

#include <string>
#include <string_view>

#include "core/program.h"

// A station or object name as a StationKey: padded to 9, then one blank.
std::string station_key(std::string_view name);

// The first slot 0..LatestCount (PositCount) whose first 9 characters are
// the key's first 9 characters, or -1.
int find_latest(const Program& p, std::string_view key);
int find_posit(const Program& p, std::string_view key);

// A new record for the key, tag "Add:". A full table forgets slot 1 (after
// order_lists the station heard longest ago) and the rest move down with
// their hourly counts (LatestList) or marks and schedules (PositList).
int add_latest(Program& p, std::string_view key);
int add_posit(Program& p, std::string_view key);

// Advances LogPosition; the caller then writes its entry at LogPosition.
void log_append(Program& p);
// Stores a copy of a PositList record at the next TrackMemory slot.
void track_append(Program& p, std::string_view record);

// Removes one slot (never slot 0): the slots above it move down one with
// everything kept beside them, and every slot reference follows its record.
// A reference to the removed slot itself is switched off.
void delete_posit_slot(Program& p, int slot);
void delete_latest_slot(Program& p, int slot);

void order_lists(Program& p);
void kill_old_beacons(Program& p);
void clear_lists(Program& p);
void hour_rollover(Program& p);
