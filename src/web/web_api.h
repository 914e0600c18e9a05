#pragma once
// The JSON the web page reads, made from the station's tables as they are.
// Every text that came from a packet is passed on as a JSON string and is
// the page's to show as text.

#include <string>
#include <string_view>

#include "core/program.h"

// LatestList: every station heard, with its beacon text, the header it was
// heard through and its packets per hour.
std::string stations_json(const Program& p);
// PositList: every station and object with a position, decoded, with the
// colour and dead-reckoned distance the map uses.
std::string positions_json(const Program& p);
// The records of TrackMemory for one call (9 characters, any case), oldest first.
std::string track_json(const Program& p, std::string_view call);
// The beacon log's entries from one call (9 characters, any case), oldest
// first, as its screen shows them.
std::string beacons_json(const Program& p, std::string_view call);
// The outgoing lines with their state, the received lines and the mail page.
std::string messages_json(const Program& p);
// The ports, the schedules' ToGo times and the packets heard per hour.
std::string status_json(const Program& p);
// The maps held in the map slots as a GeoJSON FeatureCollection: their lines
// (with the pen colour) and labels, at their latitudes and east-positive longitudes.
std::string map_json(const Program& p);
// Every symbol's drawing as the map draws it: a list of shapes with pixel
// offsets and colours, by symbol character.
std::string symbols_json(const Program& p);
// The EGA palette as "#rrggbb" texts, colour 0 first.
std::string palette_json();
