#pragma once
// The position forms that stations of the same protocol family send today,
// translated into the forms this station has always read, where an
// information field is decoded: positions with the messaging flag "=",
// time-stamped positions "/" and "@" with the time forms DDHHMMz, DDHHMM/
// and HHMMSSh, any symbol table, compressed positions, positions carried in
// the destination address ("`" and "'"), objects ";" and items ")". What
// comes out is the information field of an equivalent plain ("!"),
// time-stamped ("z"/"@") or object report, so the tables, the movement
// test, the map and the lists work on it unchanged.

#include <string>
#include <string_view>

namespace todays {

// Translates one information field. destination is the destination call as
// heard (an SSID after "-" is ignored), heard_time this station's "DDHHMM"
// (its day stands in for the day a HHMMSSh time leaves out, and the whole of
// it for an item, which carries no time). Returns true with the translated
// field in `out` when the field was one of today's forms and well formed;
// false leaves it to the classic decoders (and so, when nothing else fits,
// to the beacon steps).
bool translate(std::string_view destination, std::string_view info, std::string_view heard_time,
               std::string& out);

// Destinations that today's stations send to and the station's own prefixes
// do not cover: "AP" + letters and digits (the software), "GPS", and any
// destination of a packet whose position is in its destination ("`" or "'").
bool todays_destination(std::string_view destination, std::string_view info);

// A position as the 19-character PositionText, latitude north positive and
// longitude EAST positive (as today's forms carry it), minutes rounded to
// the hundredth; "" when the position is off the globe.
std::string position_text(double latitude, double longitude, char symbol);

}  // namespace todays
