#pragma once
// Decoding the position forms of an information field into the WorkRecord,
// and storing a WorkRecord in PositList with the movement test.

#include <string_view>

#include "core/program.h"

// Each returns false, leaving the WorkRecord empty, when the information field
// is not in its form; otherwise it builds the WorkRecord, stores it and runs
// the common tail (which may make the comment the station's beacon text).
bool decode_timestamped(Program& p, MonitoredPacket& m);
bool decode_plain(Program& p, MonitoredPacket& m);
bool decode_grid(Program& p, MonitoredPacket& m);

// Whether a candidate beacon text is the text of a LatestList record: its
// last n characters equal the record's, trailing blanks removed on both sides
// and n at most the candidate's length. An empty candidate is the same only
// when the record's text from column 18 is empty too.
bool same_beacon_text(std::string_view record, std::string_view candidate, int n);
// The same for a record and a candidate whose trailing blanks are removed
// already, so that a caller who has trimmed them trims them only once.
bool same_trimmed_beacon_text(std::string_view shown, std::string_view trimmed, int n);

// Stores the WorkRecord in a PositList slot. A station counts as moved when
// its latitude or longitude minutes changed by more than 0.04 (0.005 with the
// fine filter, which also keeps every weather and DF report); a move is
// appended to TrackMemory and sets off the station's alarm.
void store_position(Program& p, int slot);
