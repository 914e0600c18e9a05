#include "packets/todays_forms.h"

#include <cmath>
#include <cstdio>

#include "packets/todays_weather.h"

namespace todays {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A digit, or a blank where a station leaves its position imprecise.
bool is_digit_or_blank(char c) { return is_digit(c) || c == ' '; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_printable(char c) { return c > ' ' && c < 0x7f; }

int two_digits(std::string_view s, std::size_t at) {
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// A field of blanks-for-digits read as a number: "4 " reads as 40.
int digits_value(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (is_digit(c) ? c - '0' : 0);
    return v;
}

// The three-character numeric field: padded on the left with "0", last three kept.
std::string three_digits(long v) {
    if (v < 0) v = 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03ld", v % 1000);
    return buf;
}

// Symbol tables: the primary "/", the alternate "\", and an overlay (a digit
// or capital letter standing on the alternate table). The station shows the
// symbol code whatever its table.
bool is_table(char c) { return c == '/' || c == '\\' || is_digit(c) || is_upper(c); }
// In a compressed position the overlay digits are written as "a".."j".
bool is_compressed_table(char c) {
    return c == '/' || c == '\\' || is_upper(c) || (c >= 'a' && c <= 'j');
}

bool is_base91(char c) { return c >= '!' && c <= '{'; }

long base91(std::string_view s) {
    long v = 0;
    for (char c : s) v = v * 91 + (c - 33);
    return v;
}

// The position part of a report: the PositionText it stands for, what it
// adds before the comment (course and speed), and how many characters it took.
struct Position {
    std::string text;   // 19 characters
    std::string extra;  // "ccc/sss" or ""
    std::string note;   // put in front of the comment
    std::size_t used = 0;
    // The wind of a compressed weather report: its course and speed, in
    // degrees and miles an hour ("" when it carries none).
    std::string wind_direction, wind_speed;
};

// "4903.50N/07201.75W>": latitude, table, longitude, symbol.
bool uncompressed(std::string_view s, Position& out) {
    if (s.size() < 19) return false;
    const std::string_view lat = s.substr(0, 8);
    const std::string_view lon = s.substr(9, 9);
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u})
        if (!is_digit_or_blank(lat[i])) return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 6u, 7u})
        if (!is_digit_or_blank(lon[i])) return false;
    if (lat[4] != '.' || lon[5] != '.' || !is_table(s[8]) || !is_printable(s[18])) return false;
    const char ns = static_cast<char>(lat[7] & ~0x20);
    const char ew = static_cast<char>(lon[8] & ~0x20);
    if ((ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W')) return false;
    // The degrees must be whole digits; only minutes may be left imprecise.
    if (!is_digit(lat[0]) || !is_digit(lat[1]) || !is_digit(lon[0]) || !is_digit(lon[1]) ||
        !is_digit(lon[2]))
        return false;
    const int lat_deg = digits_value(lat.substr(0, 2));
    const int lon_deg = digits_value(lon.substr(0, 3));
    const int lat_min = digits_value(lat.substr(2, 2));
    const int lon_min = digits_value(lon.substr(3, 2));
    if (lat_deg > 90 || lon_deg > 180 || lat_min > 59 || lon_min > 59) return false;
    if ((lat_deg == 90 && digits_value(lat.substr(2, 5)) != 0) ||
        (lon_deg == 180 && digits_value(lon.substr(3, 5)) != 0))
        return false;
    out.text =
        std::string(lat.substr(0, 7)) + ns + "/" + std::string(lon.substr(0, 8)) + ew + s[18];
    out.used = 19;
    return true;
}

// "/5L!!<*e7>7P[": table, latitude and longitude in base 91, symbol, then
// course/speed, range or altitude by the type byte.
bool compressed(std::string_view s, Position& out) {
    if (s.size() < 13 || !is_compressed_table(s[0]) || !is_printable(s[9])) return false;
    for (std::size_t i = 1; i <= 8; ++i)
        if (!is_base91(s[i])) return false;
    const double lat = 90.0 - static_cast<double>(base91(s.substr(1, 4))) / 380926.0;
    const double lon = -180.0 + static_cast<double>(base91(s.substr(5, 4))) / 190463.0;
    out.text = position_text(lat, lon, s[9]);
    if (out.text.empty()) return false;
    const char c = s[10];
    const char sp = s[11];
    const char type = s[12];
    out.used = 13;
    if (c == ' ') return true;  // no course, speed, range or altitude
    if (!is_base91(c) || !is_base91(sp) || type < '!' || type > '{') return false;
    if ((((type - 33) >> 3) & 3) == 2) {
        // The altitude of a GGA fix, in whole feet (cut, as the form's worked example reads it).
        const double feet = std::pow(1.002, static_cast<double>((c - 33) * 91 + (sp - 33)));
        char buf[24];
        std::snprintf(buf, sizeof buf, "A=%06ld ", static_cast<long>(std::min(feet, 999999.0)));
        out.note = buf;
    } else if (c - 33 <= 89) {
        const long course = (c - 33) * 4;
        const double speed = std::pow(1.08, static_cast<double>(sp - 33)) - 1.0;
        const long knots = std::lround(speed);
        out.extra = three_digits(course) + "/" + three_digits(knots);
        out.wind_direction = three_digits(course);
        out.wind_speed = three_digits(std::lround(speed * 1.150779));
    }
    return true;
}

bool position(std::string_view s, Position& out) {
    if (s.empty()) return false;
    if (is_digit(s[0])) return uncompressed(s, out);
    return compressed(s, out);
}

// DDHHMMz (UTC), DDHHMM/ (local) or HHMMSSh (UTC, today): the report kind
// ("z" for UTC, "@" for local) and DDHHMM.
bool time_stamp(std::string_view s, std::string_view heard_time, char& kind, std::string& ddhhmm) {
    if (s.size() < 7) return false;
    for (std::size_t i = 0; i < 6; ++i)
        if (!is_digit(s[i])) return false;
    const int a = two_digits(s, 0), b = two_digits(s, 2), c = two_digits(s, 4);
    if (s[6] == 'z' || s[6] == '/') {
        if (a < 1 || a > 31 || b > 23 || c > 59) return false;
        kind = s[6] == 'z' ? 'z' : '@';
        ddhhmm = std::string(s.substr(0, 6));
        return true;
    }
    if (s[6] == 'h') {
        if (a > 23 || b > 59 || c > 59 || heard_time.size() < 2) return false;
        kind = 'z';
        ddhhmm = std::string(heard_time.substr(0, 2)) + std::string(s.substr(0, 4));
        return true;
    }
    return false;
}

std::string rest_of(std::string_view info, std::size_t at) {
    return at < info.size() ? std::string(info.substr(at)) : std::string();
}

// What follows the position in the station's own form: course and speed or
// an altitude, then the comment. A weather station's weather becomes the
// station's own weather fields. After the course and speed of a
// time-stamped report comes the "/" the station's form puts before its
// comment, which today's forms leave out.
std::string after_position(const Position& pos, std::string_view rest, bool stamped) {
    std::string weather;
    if (pos.text[18] == '_') {
        if (!pos.wind_direction.empty()) {
            if (station_weather(pos.wind_direction, pos.wind_speed, rest, weather)) return weather;
        } else if (course_and_speed(rest)) {
            if (station_weather(rest.substr(0, 3), rest.substr(4, 3), rest.substr(7), weather))
                return weather;
        } else if (station_weather("...", "...", rest, weather)) {
            return weather;  // a station without a wind gauge
        }
    }
    std::string out = pos.extra + pos.note;
    if (stamped && !pos.extra.empty() && !rest.empty() && rest[0] != '/') out += '/';
    if (stamped && pos.extra.empty() && pos.note.empty() && course_and_speed(rest) &&
        rest.size() > 7 && rest[7] != '/') {
        return out + std::string(rest.substr(0, 7)) + "/" + std::string(rest.substr(7));
    }
    return out + std::string(rest);
}

// "!" or "=", then the position and the comment.
bool plain(std::string_view info, std::string& out) {
    Position pos;
    if (!position(info.substr(1), pos)) return false;
    std::string translated =
        "!" + pos.text + after_position(pos, rest_of(info, 1 + pos.used), false);
    // A plain report with the primary table is read as it always was, when
    // it needs no translation of its weather.
    if (info[0] == '!' && is_digit(info[1]) && info[9] == '/' && translated == info) return false;
    out = std::move(translated);
    return true;
}

// "/" or "@", a time, then the position and the comment.
bool timestamped(std::string_view info, std::string_view heard_time, std::string& out) {
    char kind = 0;
    std::string ddhhmm;
    Position pos;
    if (!time_stamp(info.substr(1), heard_time, kind, ddhhmm) || !position(info.substr(8), pos))
        return false;
    std::string translated = kind + ddhhmm + "/" + pos.text +
                             after_position(pos, rest_of(info, 8 + pos.used), true);
    // "@DDHHMM/" with the primary table is the station's own time-stamped
    // form, read as it always was when nothing in it needs a translation.
    if (translated == info) return false;
    out = std::move(translated);
    return true;
}

// The station's own object form: the name in 9 characters, "*", a
// time-stamped position whose separator is "_" when the object is killed.
std::string object_form(std::string_view name9, bool killed, const std::string& ddhhmm,
                        Position pos, std::string_view comment) {
    if (killed) pos.text[8] = '_';
    return std::string(name9) + "*" + ddhhmm + "/" + pos.text + after_position(pos, comment, true);
}

// ";" + name (9) + "*" live or "_" killed + time + position.
bool object(std::string_view info, std::string_view heard_time, std::string& out) {
    if (info.size() < 18 || (info[10] != '*' && info[10] != '_')) return false;
    const std::string_view name = info.substr(1, 9);
    if (name.find_first_not_of(' ') == std::string_view::npos) return false;
    for (char c : name)
        if (c < ' ' || c >= 0x7f) return false;
    char kind = 0;
    std::string ddhhmm;
    Position pos;
    if (!time_stamp(info.substr(11), heard_time, kind, ddhhmm) || !position(info.substr(18), pos))
        return false;
    out = object_form(name, info[10] == '_', ddhhmm, pos, rest_of(info, 18 + pos.used));
    return true;
}

// ")" + name (3 to 9) + "!" live or "_" killed + position; an item has no time.
bool item(std::string_view info, std::string_view heard_time, std::string& out) {
    const std::size_t end = info.find_first_of("!_", 1);
    if (end == std::string_view::npos || end < 4 || end > 10 || heard_time.size() < 6) return false;
    std::string name(info.substr(1, end - 1));
    for (char c : name)
        if (c < ' ' || c >= 0x7f) return false;
    Position pos;
    if (!position(info.substr(end + 1), pos)) return false;
    name.resize(9, ' ');
    out = object_form(name, info[end] == '_', std::string(heard_time.substr(0, 6)), pos,
                      rest_of(info, end + 1 + pos.used));
    return true;
}

// One character of a destination that carries a latitude: its digit (-1 for
// a blank of an imprecise position), and its message bit (0, 1 standard, 2 custom).
bool destination_digit(char c, int column, int& digit, int& bit) {
    if (is_digit(c)) {
        digit = c - '0';
        bit = 0;
    } else if (c >= 'A' && c <= 'J' && column < 3) {
        digit = c - 'A';
        bit = 2;
    } else if (c == 'K' && column < 3) {
        digit = -1;
        bit = 2;
    } else if (c == 'L') {
        digit = -1;
        bit = 0;
    } else if (c >= 'P' && c <= 'Y') {
        digit = c - 'P';
        bit = 1;
    } else if (c == 'Z') {
        digit = -1;
        bit = 1;
    } else {
        return false;
    }
    return true;
}

// The message a destination's first three characters say, as a station shows it.
std::string status_of(const int bits[3]) {
    static const char* const kStandard[8] = {"Emergency", "Priority",   "Special",  "Committed",
                                             "Returning", "In Service", "En Route", "Off Duty"};
    const bool custom = bits[0] == 2 || bits[1] == 2 || bits[2] == 2;
    const int index = (bits[0] != 0) * 4 + (bits[1] != 0) * 2 + (bits[2] != 0);
    if (index == 0) return "Emergency";
    if (custom) return "Custom-" + std::to_string(7 - index);
    return kStandard[index];
}

// The comment of a position in the destination: a character naming the
// sender's radio may lead it (">", "]", "`" or "'") and, with it, one or two
// end it ("=" or "^" after ">", "=" after "]", "_" or "|" and one more after
// "`" or "'"); they are no part of what the sender says. An altitude
// ("xxx}", metres above -10 km in base 91) comes first, shown in feet.
std::string destination_comment(std::string_view comment) {
    char lead = 0;
    if (!comment.empty() && std::string_view(">]`'").find(comment[0]) != std::string_view::npos) {
        lead = comment[0];
        comment.remove_prefix(1);
    }
    // An altitude after another one-character mark is read too, the mark dropped.
    std::size_t alt = std::string_view::npos;
    if (comment.size() >= 4 && comment[3] == '}') {
        alt = 0;
    } else if (lead == 0 && comment.size() >= 5 && comment[4] == '}') {
        alt = 1;
    }
    std::string note;
    if (alt != std::string_view::npos && is_base91(comment[alt]) && is_base91(comment[alt + 1]) &&
        is_base91(comment[alt + 2])) {
        const long metres = base91(comment.substr(alt, 3)) - 10000;
        const long feet = std::lround(static_cast<double>(metres) * 3.28084);
        char buf[24];
        // The field has room for a sign: an altitude below the sea keeps it.
        std::snprintf(buf, sizeof buf, "A=%06ld", std::min(feet, 999999L));
        note = buf;
        comment.remove_prefix(alt + 4);
    }
    const bool two_end = lead == '`' || lead == '\'';
    if (two_end && comment.size() >= 2 &&
        (comment[comment.size() - 2] == '_' || comment[comment.size() - 2] == '|')) {
        comment.remove_suffix(2);
    } else if (!comment.empty() &&
               ((lead == '>' && (comment.back() == '=' || comment.back() == '^')) ||
                (lead == ']' && comment.back() == '='))) {
        comment.remove_suffix(1);
    }
    if (note.empty()) return std::string(comment);
    return comment.empty() ? note : note + " " + std::string(comment);
}

// "`" or "'": latitude, the message and the hemispheres in the destination;
// longitude, speed, course and symbol in the information field.
bool destination_position(std::string_view destination, std::string_view info, std::string& out) {
    const std::string_view dest = destination.substr(0, destination.find('-'));
    if (dest.size() != 6 || info.size() < 9) return false;
    int digits[6];
    int bits[6];
    for (int i = 0; i < 6; ++i)
        if (!destination_digit(dest[static_cast<std::size_t>(i)], i, digits[i], bits[i]))
            return false;
    for (std::size_t i = 1; i <= 6; ++i)
        if (static_cast<unsigned char>(info[i]) < 28 || static_cast<unsigned char>(info[i]) > 127)
            return false;
    if (!is_printable(info[7]) || !is_table(info[8])) return false;
    // Blanks of an imprecise latitude stand for 0 (the lower edge of the minutes).
    auto d = [&](int i) { return digits[i] < 0 ? 0 : digits[i]; };
    const int lat_deg = d(0) * 10 + d(1);
    const double lat_min = d(2) * 10 + d(3) + (d(4) * 10 + d(5)) / 100.0;
    if (lat_deg > 89 || lat_min >= 60) return false;
    const bool north = bits[3] == 1;
    const bool plus100 = bits[4] == 1;
    const bool west = bits[5] == 1;

    int lon_deg = info[1] - 28 + (plus100 ? 100 : 0);
    if (lon_deg >= 180 && lon_deg <= 189)
        lon_deg -= 80;
    else if (lon_deg >= 190 && lon_deg <= 199)
        lon_deg -= 190;
    int lon_min = info[2] - 28;
    if (lon_min >= 60) lon_min -= 60;
    const int lon_hundredths = info[3] - 28;
    if (lon_deg > 179 || lon_min > 59 || lon_hundredths > 99) return false;

    long knots = (info[4] - 28) * 10 + (info[5] - 28) / 10;
    if (knots >= 800) knots -= 800;
    long course = ((info[5] - 28) % 10) * 100 + (info[6] - 28);
    if (course >= 400) course -= 400;

    const double lat = (lat_deg + lat_min / 60.0) * (north ? 1 : -1);
    const double lon = (lon_deg + (lon_min + lon_hundredths / 100.0) / 60.0) * (west ? -1 : 1);
    std::string text = position_text(lat, lon, info[7]);
    if (text.empty()) return false;
    // An imprecise position: the latitude's blanked digits are blanked, and
    // as many of the longitude's minute digits, from the right.
    const std::size_t lat_columns[6] = {0, 1, 2, 3, 5, 6};
    const std::size_t lon_minute_columns[4] = {16, 15, 13, 12};
    std::size_t blanked = 0;
    for (int i = 0; i < 6; ++i) {
        if (digits[i] >= 0) continue;
        text[lat_columns[i]] = ' ';
        if (i >= 2) ++blanked;
    }
    for (std::size_t i = 0; i < blanked; ++i) text[lon_minute_columns[i]] = ' ';

    const std::string extra = course == 0 && knots == 0
                                  ? std::string()
                                  : three_digits(course) + "/" + three_digits(knots);
    const std::string said = destination_comment(rest_of(info, 9));
    out = "!" + text + extra + status_of(bits) + (said.empty() ? "" : " " + said);
    return true;
}

}  // namespace

std::string position_text(double latitude, double longitude, char symbol) {
    if (!(std::fabs(latitude) <= 90.0) || !(std::fabs(longitude) <= 180.0)) return "";
    auto degrees_minutes = [](double v, int& deg, long& hundredths) {
        v = std::fabs(v);
        deg = static_cast<int>(std::floor(v));
        hundredths = std::lround((v - deg) * 6000.0);
        if (hundredths >= 6000) {
            ++deg;
            hundredths -= 6000;
        }
    };
    int lat_deg = 0, lon_deg = 0;
    long lat_h = 0, lon_h = 0;
    degrees_minutes(latitude, lat_deg, lat_h);
    degrees_minutes(longitude, lon_deg, lon_h);
    char buf[160];
    std::snprintf(buf, sizeof buf, "%02d%02ld.%02ld%c/%03d%02ld.%02ld%c%c", lat_deg, lat_h / 100,
                  lat_h % 100, latitude < 0 ? 'S' : 'N', lon_deg, lon_h / 100, lon_h % 100,
                  longitude < 0 ? 'W' : 'E', symbol);
    return buf;
}

bool todays_destination(std::string_view destination, std::string_view info) {
    if (!info.empty() && (info[0] == '`' || info[0] == '\'')) return true;
    if (destination.substr(0, 3) == "GPS") return true;
    if (destination.size() < 3 || destination.substr(0, 2) != "AP") return false;
    for (char c : destination.substr(2, destination.find('-') - 2))
        if (!is_digit(c) && !is_upper(c)) return false;
    return true;
}

bool translate(std::string_view destination, std::string_view info, std::string_view heard_time,
               std::string& out) {
    if (info.size() < 2) return false;
    switch (info[0]) {
        case '!':
        case '=':
            return plain(info, out);
        case '/':
        case '@':
            return timestamped(info, heard_time, out);
        case ';':
            return object(info, heard_time, out);
        case ')':
            return item(info, heard_time, out);
        case '`':
        case '\'':
            return destination_position(destination, info, out);
        default:
            return false;
    }
}

}  // namespace todays
