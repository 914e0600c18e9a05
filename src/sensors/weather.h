#pragma once
// The weather station on the sensor port, weather typed by the operator, and
// the one-line weather display on row 1.

#include <string>
#include <string_view>

#include "core/program.h"

// The OwnRecord text from column 44 for one line of the weather station, as
// read (a line feed in column 1, then 14 hexadecimal digits):
// "_ddd/sss/Tttt/Rrrr/Ultmtr-II(auto)   ", "/None" in place of the rain
// without a rain gauge. "" when the line is not 15 characters long.
std::string weather_from_station_line(const Settings& s, std::string_view line);

// A typed value as its three characters: digits zero-filled ("5" "005"), a
// negative one as "-" and two digits, a one-digit negative one as " -5".
std::string typed_three(std::string_view answer);

// The weather of a PositList slot on row 1.
void show_weather(Program& p, int slot);

// Alt-E: the operator types the weather; it goes into the OwnRecord and the
// remark into the own beacon, and both go out on the next transmit pass.
void enter_weather_by_hand(Program& p);

// Text as it can be shown on one row: control and other bytes as ".", at
// most n characters.
std::string printable(std::string_view s, int n);

// A position was stored in this PositList slot: the weather of the station
// being followed is shown when it reports.
void refresh_weather_display(Program& p, int slot);
