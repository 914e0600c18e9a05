#pragma once
// The tools' side of the weather-service files: the station list made from
// a station correlation list, and observation lines made from METAR reports.

#include <istream>
#include <map>
#include <string>
#include <string_view>

// Station list lines (columns 1-5 identifier, 8-11 latitude DDMM, 13-17
// longitude DDDMM, 20 on the description) by identifier, from sections
// "[icao]" with "description = ..." and "location = (lat, lon)" in radians.
// Stations south of the equator or east of Greenwich are left out: the list
// holds northern latitudes and western longitudes only.
std::map<std::string, std::string> nws_list_from_stations(std::istream& in);

// One observation line for a METAR report ("KBWI 251254Z 27012KT 10SM CLR
// 07/M01 A3012 RMK SLP123"): columns 1-4 the station, 5-7 " MT", 8-11 the
// time HHMM, 13 on the sky, then sea-level pressure (3 digits, tenths of a
// millibar) / temperature F / dew point F / wind direction in tens and speed
// in knots (2 digits each) / altimeter (3 digits). "" when the report has no
// station, time, temperature or wind.
std::string observation_from_metar(std::string_view metar);
