#include "packets/todays_weather.h"

#include <array>

namespace todays {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A value nothing was measured for: dots or blanks only.
bool unmeasured(std::string_view v) { return v.find_first_not_of(". ") == std::string_view::npos; }

// A measured value: digits, the temperature also "-" and digits.
bool measured(std::string_view v, bool may_be_negative) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (is_digit(v[i])) continue;
        if (i == 0 && may_be_negative && v[i] == '-' && v.size() > 1) continue;
        return false;
    }
    return !v.empty();
}

// One field: its letter, the width of its value, and where the value goes.
struct Field {
    char letter;
    std::size_t width;
};

// The fields of today's weather reports the station has a place for, in the
// order they are written, and their values as read ("" when not reported).
constexpr std::array<Field, 7> kFields = {{{'g', 3},
                                           {'t', 3},
                                           {'r', 3},
                                           {'p', 3},
                                           {'P', 3},
                                           {'h', 2},
                                           {'b', 5}}};

struct Readings {
    std::array<std::string, kFields.size()> values;
    std::array<bool, kFields.size()> seen{};
    std::size_t used = 0;  // characters the fields took
    int fields = 0;        // how many fields there were
};

// Reads fields from s until one is unknown, repeated or badly formed; what
// follows is the report's comment (luminosity, snow and the software's tag
// among it: the station has no place for them).
Readings read_fields(std::string_view s) {
    Readings r;
    for (;;) {
        if (r.used >= s.size()) break;
        const char letter = s[r.used];
        std::size_t k = 0;
        while (k < kFields.size() && kFields[k].letter != letter) ++k;
        if (k == kFields.size() || r.seen[k]) break;
        const std::size_t width = kFields[k].width;
        if (s.size() - r.used < 1 + width) break;
        const std::string_view v = s.substr(r.used + 1, width);
        const bool is_temperature = letter == 't';
        if (!measured(v, is_temperature) && !unmeasured(v)) break;
        r.seen[k] = true;
        if (measured(v, is_temperature)) r.values[k] = std::string(v);
        r.used += 1 + width;
        ++r.fields;
    }
    return r;
}

std::string value_of(const Readings& r, char letter) {
    for (std::size_t k = 0; k < kFields.size(); ++k)
        if (kFields[k].letter == letter) return r.values[k];
    return "";
}

// Three characters as the station writes them: a measured wind value as it
// came, anything else "...".
std::string three(std::string_view v) {
    return v.size() == 3 && measured(v, false) ? std::string(v) : std::string("...");
}

std::string station_form(std::string_view direction, std::string_view speed, const Readings& r,
                         std::string_view comment) {
    std::string out = three(direction) + "/" + three(speed);
    const std::string t = value_of(r, 't');
    out += "/T" + (t.size() == 3 ? t : std::string("..."));
    if (const std::string v = value_of(r, 'r'); !v.empty()) out += "/R" + v;
    if (const std::string v = value_of(r, 'b'); !v.empty()) out += "/P" + v.substr(2);
    if (const std::string v = value_of(r, 'g'); !v.empty()) out += "/G" + v;
    if (const std::string v = value_of(r, 'h'); !v.empty()) out += "/H" + (v == "00" ? "100" : v);
    if (const std::string v = value_of(r, 'p'); !v.empty()) out += "/24h" + v;
    if (const std::string v = value_of(r, 'P'); !v.empty()) out += "/Mid" + v;
    if (!comment.empty()) out += (comment[0] == ' ' ? "" : " ") + std::string(comment);
    return out;
}

}  // namespace

bool course_and_speed(std::string_view s) {
    if (s.size() < 7 || s[3] != '/') return false;
    for (std::size_t i : {0u, 1u, 2u, 4u, 5u, 6u})
        if (!is_digit(s[i]) && s[i] != '.' && s[i] != ' ') return false;
    return true;
}

bool station_weather(std::string_view direction, std::string_view speed, std::string_view rest,
                     std::string& out) {
    const Readings r = read_fields(rest);
    if (r.fields == 0) return false;
    out = station_form(direction, speed, r, rest.substr(r.used));
    return true;
}

bool positionless_weather(std::string_view info, std::string& ddhhmm, std::string& weather) {
    // "_", the time MMDDHHMM, then the wind as "c" direction and "s" speed.
    if (info.size() < 17 || info[0] != '_' || info[9] != 'c' || info[13] != 's') return false;
    for (std::size_t i = 1; i <= 8; ++i)
        if (!is_digit(info[i])) return false;
    auto two = [&](std::size_t at) { return (info[at] - '0') * 10 + (info[at + 1] - '0'); };
    if (two(1) < 1 || two(1) > 12 || two(3) < 1 || two(3) > 31 || two(5) > 23 || two(7) > 59)
        return false;
    const std::string_view direction = info.substr(10, 3);
    const std::string_view speed = info.substr(14, 3);
    for (std::string_view v : {direction, speed})
        if (!measured(v, false) && !unmeasured(v)) return false;
    const Readings r = read_fields(info.substr(17));
    ddhhmm = std::string(info.substr(3, 6));
    weather = station_form(direction, speed, r, info.substr(17 + r.used));
    return true;
}

}  // namespace todays
