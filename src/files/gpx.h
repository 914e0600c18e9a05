#pragma once
// Track histories as GPX 1.1: one track per station, its points in the order
// heard, each with the time its record was stored.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The date the DDHHMM stamps are read against: a day after today's belongs
// to the month before.
struct GpxDate {
    int Year = 2000, Month = 1, Day = 1;
};

struct GpxTracks {
    std::string document;
    int points = 0;        // positions written
    int station_lines = 0;  // records of a station (a position field at column 25)
};

// The GPX document for PositList records (track history lines). Records
// without a position are left out; names are escaped for XML. The records'
// times are the station's clock; with its UTC offset (hours ahead of UTC)
// they are written as UTC, with a Z, else as they are, without a zone.
GpxTracks gpx_from_records(const std::vector<std::string>& records, const GpxDate& today,
                           std::optional<float> utc_offset);

// The UTC offset a configuration file's text holds (its 25th line), for
// readers of the file that do not run the station; none when the file has
// no such line or the number is not a possible offset.
std::optional<float> utc_offset_of_configuration(std::string_view contents);

// "MM-DD-YYYY" as the clock gives it.
GpxDate gpx_date_from_text(std::string_view mm_dd_yyyy);

// The command-line export: a track history file on disk (host path) to a GPX
// file; the times are read against today's date, and made UTC with the offset
// of the configuration `config_name` ("\CFIG313.TKO") in the first of
// `data_dirs` that holds it (`notice` says when none did). False with `why`
// when either file cannot be used or the history holds no track. The output
// goes through a temporary copy, so a failed export keeps an older OUT.
bool export_gpx_file(const std::string& history, const std::string& out,
                     const std::vector<std::string>& data_dirs, std::string_view config_name,
                     std::string& why, std::string& notice);
