#pragma once
// Today's weather reports, written as the station's own weather fields: the
// wind direction and speed, "/T" and the temperature, then "/R" rain in the
// last hour, "/P" the pressure (the last three digits of its tenths of a
// millibar), "/G" the gust, "/H" the humidity, "/24h" the rain of the last
// 24 hours and "/Mid" the rain since midnight, each only when reported.
// The weather line of a record reads its columns the way it reads the
// station's own reports.

#include <string>
#include <string_view>

namespace todays {

// What follows the weather symbol: wind direction and speed (three
// characters each, "..." when not reported) and the rest of the report
// ("g015t053r001p002P003h65b10132" and a comment). True with the station's
// own form ("229/012/T053/R001/P132/G015/H65/24h002/Mid003" and the
// comment after a blank) in `out` when the rest begins with at least one
// weather field; false leaves it as it is.
bool station_weather(std::string_view direction, std::string_view speed, std::string_view rest,
                     std::string& out);

// A positionless weather report "_MMDDHHMMc220s004g005t077...": its time as
// DDHHMM and the weather in the station's own form (as station_weather).
bool positionless_weather(std::string_view info, std::string& ddhhmm, std::string& weather);

// Whether s begins with a wind or a course and speed: "ddd/sss", digits,
// or dots or blanks where nothing was measured.
bool course_and_speed(std::string_view s);

}  // namespace todays
