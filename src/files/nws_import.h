#pragma once
// Weather-service stations and observations without packet traffic: Shift-F6
// loads the stations of the station list around the cursor as weather
// objects, Alt-N writes each station's observed weather into its records.

#include <string>
#include <string_view>

#include "core/program.h"

inline constexpr int kNwsChannel = 3;

// The weather text of one observation line (from column 45 of the record):
// "270/012/T072/D060/P123/NWS data", or the garbled notice when the
// temperature or dew point is above 130 or the wind direction above 360.
std::string nws_weather_text(std::string_view observation);

// The PositList record for one line of the station list, or "" when the line
// is not one (a latitude DDMM in columns 8-11, a longitude DDDMM in 13-17).
std::string nws_station_record(std::string_view line, std::string_view heard_time);
