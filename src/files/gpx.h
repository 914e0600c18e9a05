#pragma once
// Track histories as GPX 1.1: one track per station, its points in the order
// heard, each with the time its record was stored.

#include <string>
#include <string_view>
#include <vector>

// The date the DDHHMM stamps are read against: a day after today's belongs
// to the month before.
struct GpxDate {
    int Year = 2000, Month = 1, Day = 1;
};

// The GPX document for PositList records (track history lines). Records
// without a position are left out; names are escaped for XML.
std::string gpx_from_records(const std::vector<std::string>& records, const GpxDate& today);

// "MM-DD-YYYY" as the clock gives it.
GpxDate gpx_date_from_text(std::string_view mm_dd_yyyy);

// The command-line export: a track history file on disk (host path) to a GPX
// file; the times are read against today's date. False with `why` when either
// file cannot be used. The output goes through a temporary copy, so a failed
// export keeps an older OUT.
bool export_gpx_file(const std::string& history, const std::string& out, std::string& why);
