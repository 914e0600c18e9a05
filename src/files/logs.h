#pragma once
// The track history (TKddhhmm.HST in HSTS) and the beacon log (BLddhhmm.LOG
// in LOGS): the in-memory logs written to dated files when they fill up and
// on every named save. While LogEnabled is off only a save writes them; the
// tables are shortened either way.

#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"

inline constexpr int kLogChannel = 4;

enum class LogWrite { Nothing, Written, Skipped, Failed };

// Just the file: the dated name is printed at the text cursor and the
// entries in use are written (after the lines of a file of the same minute,
// which are kept). Nothing when the log is empty, Skipped while LogEnabled is
// off and no save forces it, Failed when the file could not be written (the
// trap has said why).
LogWrite write_track_file(Program& p);
LogWrite write_beacon_file(Program& p);

// The whole writers: the file, then the track memory restarted with where
// every known station is now (or the log cut back to its last 10 entries),
// and a beep. A failed file leaves the table as it was. `forced` is a save's
// request to write even while LogEnabled is off.
void write_track_history(Program& p, bool forced = false);
void write_beacon_log(Program& p, bool forced = false);

// The full logs written while the station runs: the file and a beep (the
// table code shortens the table itself). False when the file could not be
// written; the tables are then kept as they are, if there is room.
bool save_beacon_log(Program& p);
bool save_track_history(Program& p);

// Lines of a track history or beacon log file as records of the given width:
// line ends CR LF, LF or CR, a Ctrl-Z ends the text, NUL bytes become blanks,
// and each record is padded or cut to the width. At most `limit` records.
std::vector<std::string> log_records(std::string_view contents, int width, std::size_t limit);
