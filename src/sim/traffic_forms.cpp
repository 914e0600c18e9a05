/*
 * Writes positions, times and numbers in the fixed-width texts that packets and NMEA sentences
 * use. Latitudes count north positive and longitudes west positive throughout, so a negative
 * longitude gets the letter E. Packet texts cut positions to hundredths of a minute, while the
 * NMEA fields round to four decimals. The functions keep no state and can be called in any order.
 */
#include "sim/traffic_forms.h"

#include <cmath>
#include <cstdio>

namespace sim::forms {

namespace {

// Degrees and hundredths of minutes, cut toward zero.
void split(double degrees, int& whole, int& hundredths) {
    const double a = std::fabs(degrees);
    whole = static_cast<int>(a);
    // The small addition makes up for binary rounding: a value that should be exactly 1234
    // hundredths may come out just below and would be cut to 1233. It can also lift the result to
    // 6000, hence the carry below.
    hundredths = static_cast<int>((a - whole) * 6000.0 + 1e-6);
    if (hundredths >= 6000) {
        ++whole;
        hundredths -= 6000;
    }
}

std::string format(const char* fmt, int a, int b, int c, char h) {
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, h);
    return buf;
}

}  // namespace

// 33.5 gives "3330.00N".
std::string lat_text(double lat) {
    int d = 0, h = 0;
    split(lat, d, h);
    return format("%02d%02d.%02d%c", d % 100, h / 100, h % 100, lat < 0 ? 'S' : 'N');
}

std::string lon_text(double lon_west) {
    int d = 0, h = 0;
    split(lon_west, d, h);
    return format("%03d%02d.%02d%c", d % 1000, h / 100, h % 100, lon_west < 0 ? 'E' : 'W');
}

// The value that lat_text or lon_text really carries for this angle, for comparing a decoded
// position with its source.
double quantize(double degrees) {
    int d = 0, h = 0;
    split(degrees, d, h);
    const double v = d + h / 6000.0;
    return degrees < 0 ? -v : v;
}

// 19 characters, with the table character between latitude and longitude: the form position_of in
// the relay server looks for.
std::string position_text(double lat, double lon_west, char symbol, char table) {
    return lat_text(lat) + table + lon_text(lon_west) + symbol;
}

std::string ddhhmm(int day, double seconds) {
    const long total = static_cast<long>(std::floor(seconds));
    const long days = total >= 0 ? total / 86400 : 0;
    const long in_day = total - days * 86400;
    // Days run from 1 to 31 whatever the month: day 31 with 90000 seconds gives "010100".
    const int d = static_cast<int>((day - 1 + days) % 31) + 1;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d%02ld%02ld", d, in_day / 3600, in_day / 60 % 60);
    return buf;
}

std::string hhmmss(double seconds) {
    long s = static_cast<long>(std::floor(seconds)) % 86400;
    // The remainder keeps the sign, so one second before midnight, -1, becomes 86399 and "235959".
    if (s < 0) s += 86400;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02ld%02ld%02ld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

// Both branches keep three characters by dropping higher digits: -5 gives "-05", 1005 gives "005".
std::string three(int value) {
    char buf[48];
    if (value < 0) {
        std::snprintf(buf, sizeof buf, "-%02d", -value % 100);
    } else {
        std::snprintf(buf, sizeof buf, "%03d", value % 1000);
    }
    return buf;
}

std::string grid_locator(double lat, double lon_west, int chars) {
    // Degrees east of 180 west; the 720 keeps the sum positive for fmod. 96.25 west gives 83.75,
    // and with latitude 33.5 (y 123.5) the locator is "EM13vm".
    const double x = std::fmod(-lon_west + 180.0 + 720.0, 360.0);
    // Held just below 180 so that the pole still falls into the last field, "R".
    const double y = std::fmin(std::fmax(lat + 90.0, 0.0), 179.999999);
    std::string g;
    g += static_cast<char>('A' + static_cast<int>(x / 20));
    g += static_cast<char>('A' + static_cast<int>(y / 10));
    g += static_cast<char>('0' + static_cast<int>(std::fmod(x, 20) / 2));
    g += static_cast<char>('0' + static_cast<int>(std::fmod(y, 10)));
    if (chars >= 6) {
        g += static_cast<char>('a' + static_cast<int>(std::fmod(x, 2) * 12));
        g += static_cast<char>('a' + static_cast<int>(std::fmod(y, 1) * 24));
    }
    return g;
}

// The reverse of grid_locator, giving the south-west corner and the size. "EM13" gives south 33
// and west 98, 2 degrees wide and 1 high. Letters must have the case grid_locator writes; fewer
// than four characters return the default square.
GridSquare grid_square(std::string_view g) {
    GridSquare s;
    if (g.size() < 4) return s;
    double east = (g[0] - 'A') * 20.0 + (g[2] - '0') * 2.0 - 180.0;
    double south = (g[1] - 'A') * 10.0 + (g[3] - '0') - 90.0;
    s.width = 2.0;
    s.height = 1.0;
    if (g.size() >= 6) {
        east += (g[4] - 'a') / 12.0;
        south += (g[5] - 'a') / 24.0;
        s.width = 1.0 / 12.0;
        s.height = 1.0 / 24.0;
    }
    s.south = south;
    s.west = -east;
    return s;
}

namespace {

// Degrees and minutes to four decimals, rounded once so that 59.99996
// minutes become the next degree instead of "60.0000".
std::string nmea_field(double degrees, int degree_digits, char hemisphere) {
    // One degree is 600000 units, so 33.5 becomes 20100000 and prints as "3330.0000".
    const long total = std::lround(std::fabs(degrees) * 600000.0);  // 1/10000 minute
    char buf[48];
    std::snprintf(buf, sizeof buf, "%0*ld%02ld.%04ld,%c", degree_digits, total / 600000,
                  total / 10000 % 60, total % 10000, hemisphere);
    return buf;
}

}  // namespace

std::string nmea_lat(double lat) { return nmea_field(lat, 2, lat < 0 ? 'S' : 'N'); }

std::string nmea_lon(double lon_west) { return nmea_field(lon_west, 3, lon_west < 0 ? 'E' : 'W'); }

// The checksum covers the body alone, and unlike sim::nmea_line no CR LF is added.
std::string nmea_sentence(std::string_view body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char buf[8];
    std::snprintf(buf, sizeof buf, "*%02X", sum & 0xFFu);
    return "$" + std::string(body) + buf;
}

}  // namespace sim::forms
