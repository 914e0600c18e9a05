#pragma once
// The text forms the traffic generator writes: positions as DDMM.mm text,
// time stamps, grid locators, NMEA sentences. Longitudes are degrees west
// positive, as everywhere in the station.

#include <string>
#include <string_view>

namespace sim::forms {

// "DDMM.mmN" (8 characters) and "DDDMM.mmW" (9): minutes cut, not rounded,
// to hundredths.
std::string lat_text(double lat);
std::string lon_text(double lon_west);
// The position such a text stands for (what a decoder gets back).
double quantize(double degrees);
// lat_text + symbol table + lon_text + symbol: the 19-character position text.
std::string position_text(double lat, double lon_west, char symbol, char table = '/');

// "DDHHMM" for a day of the month and seconds since midnight (the day moves
// on past midnight, 31 wraps to 1).
std::string ddhhmm(int day, double seconds);
// "hhmmss" of seconds since midnight.
std::string hhmmss(double seconds);
// Three-digit field of a whole number ("7" -> "007"); negatives "-05".
std::string three(int value);

// A grid locator of 4 or 6 characters ("FM19" / "FM19la").
std::string grid_locator(double lat, double lon_west, int chars);
// The south-west corner and size (degrees) of a locator's square.
struct GridSquare {
    double south = 0, west = 0;  // west: degrees west positive of the square's west edge
    double height = 0, width = 0;
};
GridSquare grid_square(std::string_view locator);

// NMEA fields: "DDMM.mmmm,N" and "DDDMM.mmmm,W".
std::string nmea_lat(double lat);
std::string nmea_lon(double lon_west);
// "$" + body + "*" + the two-digit checksum of the body.
std::string nmea_sentence(std::string_view body);

}  // namespace sim::forms
