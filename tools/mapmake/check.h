#pragma once
// Checks a map set as the station will read it: the list, and every map it
// names, against the limits the station has.

#include <string>
#include <vector>

#include "mapread.h"

namespace mapmake {

// Problems of one map against its list entry; empty when it is sound.
std::vector<std::string> check_map(const ListEntry& entry, const ReadMap& map);

// Problems of a data folder holding MAPLIST.tko and MAPS/.
std::vector<std::string> check_map_set(const std::string& data_dir);

}  // namespace mapmake
