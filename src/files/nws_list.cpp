/*
 * Turns two text formats into the fixed-column lines that the weather import reads. The station
 * list is built one section at a time: an Entry gathers values until the next header or the end of
 * input, and finish then checks it and stores a line. A METAR report is split into words, read as
 * a body up to RMK and remarks after it, and rebuilt as one slash-separated line. Neither function
 * opens a file or keeps state between calls.
 */
#include "files/nws_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "base/text.h"

namespace {

bool all_digits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digits of s as a number, held at a million: a field of the file may
// have more digits than any int.
int number(std::string_view s) {
    // Holding v at a million keeps v * 10 within an int on the next turn. The characters must be
    // digits; callers test that first with all_digits.
    int v = 0;
    for (const char c : s) v = std::min(1000000, v * 10 + (c - '0'));
    return v;
}

// Degrees as DDMM (or DDDMM), the minutes rounded.
std::string degrees_minutes(double degrees, int width) {
    int whole = static_cast<int>(std::floor(degrees));
    int minutes = static_cast<int>(std::lround((degrees - whole) * 60));
    // Rounding can reach a full degree: 38.995 has 59.7 minutes, which round to 60 and become 3900
    // instead of 3860. The angle passed in must not be negative.
    if (minutes == 60) {
        ++whole;
        minutes = 0;
    }
    return text::zero_pad(whole * 100 + minutes, width);
}

std::string printable(std::string_view s) {
    std::string out;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        out += (c < 32 || c > 126) ? '?' : ch;
    }
    return out;
}

// "(0.6835873, -1.3383766)" in radians; false when it is not that.
bool location_of(std::string_view value, double& lat, double& lon) {
    std::string v(value);
    if (v.size() < 5 || v.front() != '(' || v.back() != ')') return false;
    v = v.substr(1, v.size() - 2);
    const std::size_t comma = v.find(',');
    if (comma == std::string::npos) return false;
    char* end = nullptr;
    lat = std::strtod(v.c_str(), &end) * 180 / M_PI;
    if (end != v.c_str() + comma) return false;
    const std::string rest = v.substr(comma + 1);
    lon = std::strtod(rest.c_str(), &end) * 180 / M_PI;
    // strtod accepts "nan" and "inf", so the finite test is needed besides the end test. The
    // sample above comes out as 39.1667 and -76.6833 degrees, listed as 3910 and 07641.
    return *end == '\0' && std::isfinite(lat) && std::isfinite(lon);
}

struct Entry {
    std::string id, description;
    bool has_location = false;
    double lat = 0, lon = 0;
};

void finish(const Entry& e, std::map<std::string, std::string>& out) {
    // An identifier of more than five characters would push the latitude out of columns 8-11.
    if (e.id.empty() || e.id.size() > 5 || !e.has_location) return;
    if (!(e.lat > 0 && e.lat < 90 && e.lon < 0 && e.lon > -180)) return;
    if (e.description.rfind("unknown station", 0) == 0) return;
    // A later section with the same identifier replaces the earlier line. The longitude changes
    // sign because the list writes west as positive.
    out[e.id] = text::pad(e.id, 5) + "  " + degrees_minutes(e.lat, 4) + " " +
                degrees_minutes(-e.lon, 5) + "  " + text::left(printable(e.description), 60);
}

int round_to_int(double v) { return static_cast<int>(std::lround(v)); }

int fahrenheit(double celsius) { return round_to_int(celsius * 9 / 5 + 32); }

// "07", "M01" in whole degrees Celsius.
bool celsius_of(std::string_view s, double& c) {
    const bool minus = !s.empty() && s[0] == 'M';
    if (minus) s.remove_prefix(1);
    if (s.size() != 2 || !all_digits(s)) return false;
    c = number(s) * (minus ? -1 : 1);
    return true;
}

}  // namespace

std::map<std::string, std::string> nws_list_from_stations(std::istream& in) {
    std::map<std::string, std::string> out;
    Entry e;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // A header closes the section before it. At the first header e is still empty, and
            // finish drops it for its empty id.
            finish(e, out);
            e = Entry{};
            const std::size_t close = line.find(']');
            if (close != std::string::npos) e.id = text::upper(line.substr(1, close - 1));
            continue;
        }
        const std::size_t eq = line.find(" = ");
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 3);
        if (key == "description") e.description = value;
        if (key == "location") e.has_location = location_of(value, e.lat, e.lon);
    }
    // The last section has no header after it to close it.
    finish(e, out);
    return out;
}

std::string observation_from_metar(std::string_view metar) {
    std::vector<std::string> tokens;
    {
        std::istringstream words{std::string(metar)};
        for (std::string w; words >> w;) tokens.push_back(w);
    }
    std::size_t i = 0;
    if (i < tokens.size() && (tokens[i] == "METAR" || tokens[i] == "SPECI")) ++i;
    if (i + 1 >= tokens.size()) return "";
    const std::string station = tokens[i++];
    const std::string& when = tokens[i++];
    if (station.size() != 4 || when.size() != 7 || when[6] != 'Z' || !all_digits(when.substr(0, 6)))
        return "";
    std::string sky, wind;
    double temp = 0, dew = 0;
    bool have_temp = false, have_precise = false;
    int slp = -1, altimeter = -1;
    bool remarks = false;
    for (; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t == "RMK") {
            remarks = true;
            continue;
        }
        if (remarks) {
            if (t.size() == 6 && t.rfind("SLP", 0) == 0 && all_digits(t.substr(3)))
                slp = number(t.substr(3));
            // Temperature and dew point in tenths, with a sign digit before each: T00671011 is 6.7
            // and -1.1. They replace the whole degrees of the body, so 44 F comes out where 07
            // alone would round to 45.
            if (t.size() == 9 && t[0] == 'T' && all_digits(t.substr(1))) {
                temp = number(t.substr(2, 3)) / 10.0 * (t[1] == '1' ? -1 : 1);
                dew = number(t.substr(6, 3)) / 10.0 * (t[5] == '1' ? -1 : 1);
                have_temp = have_precise = true;
            }
            continue;
        }
        for (const char* unit : {"KT", "MPS", "KMH"}) {
            const std::size_t at = t.rfind(unit);
            // The unit must end the word, with at least five characters before it for direction
            // and speed. Once a wind is found, later groups are ignored.
            if (!wind.empty() || at == std::string::npos ||
                at + std::string(unit).size() != t.size() || at < 5)
                continue;
            const std::string dir = t.substr(0, 3);
            std::string speed = t.substr(3, at - 3), gust;
            if (const std::size_t g = speed.find('G'); g != std::string::npos) {
                gust = speed.substr(g + 1);
                speed = speed.substr(0, g);
            }
            if (!(all_digits(dir) || dir == "VRB") || !all_digits(speed) ||
                !(gust.empty() || all_digits(gust)))
                continue;
            const double factor = std::string(unit) == "KT"    ? 1
                                  : std::string(unit) == "MPS" ? 1.943844
                                                               : 0.539957;
            const auto knots = [&](const std::string& s) {
                return text::zero_pad(std::min(99, round_to_int(number(s) * factor)), 2);
            };
            // Rounded to the nearest ten degrees and held at 36, as the import refuses a direction
            // above 360: 275 becomes 28. Variable wind is written as 00.
            const int tens = dir == "VRB" ? 0 : std::min(36, (number(dir) + 5) / 10);
            wind = text::zero_pad(tens, 2) + knots(speed) + (gust.empty() ? "" : "G" + knots(gust));
        }
        if (sky.empty() &&
            (t == "CLR" || t == "SKC" || t == "NSC" || t == "NCD" || t == "CAVOK" ||
             t.rfind("FEW", 0) == 0 || t.rfind("SCT", 0) == 0 || t.rfind("BKN", 0) == 0 ||
             t.rfind("OVC", 0) == 0 || t.rfind("VV", 0) == 0))
            sky = t;
        if (const std::size_t slash = t.find('/'); !have_precise && slash != std::string::npos) {
            // Two digits are required on both sides, so a visibility such as 1/2SM or a group with
            // no dew point does not pass as a temperature.
            if (celsius_of(t.substr(0, slash), temp) && celsius_of(t.substr(slash + 1), dew))
                have_temp = true;
        }
        if (t.size() == 5 && (t[0] == 'A' || t[0] == 'Q') && all_digits(t.substr(1))) {
            const int v = number(t.substr(1));
            const double hpa = t[0] == 'A' ? v / 100.0 * 33.8639 : v;
            const double inhg = t[0] == 'A' ? v / 100.0 : v / 33.8639;
            // The thousands digit is dropped to fit three columns: A3012 gives 012 here. It is
            // also 1019.98 hPa, so 200 serves as the pressure unless SLP in the remarks overrides
            // it.
            altimeter = round_to_int(inhg * 100) % 1000;
            if (slp < 0) slp = round_to_int(hpa * 10) % 1000;
        }
    }
    if (!have_temp || wind.empty()) return "";
    const auto three = [](int v) { return v < 0 ? std::string("   ") : text::zero_pad(v, 3); };
    // The sample report in the header gives "KBWI MT1254 CLR 123/45/30/2712/012". The pressure has
    // to stand right before the first slash, where nws_weather_text looks for it.
    return station + " MT" + when.substr(2, 4) + " " + (sky.empty() ? "" : sky + " ") + three(slp) +
           "/" + std::to_string(fahrenheit(temp)) + "/" + std::to_string(fahrenheit(dew)) + "/" +
           wind + "/" + three(altimeter);
}
