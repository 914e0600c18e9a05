#include "map/plotting.h"

#include <cmath>

#include "base/text.h"
#include "map/projection.h"
#include "map/symbols.h"
#include "packets/position_text.h"

namespace {

float number_field(const std::string& rec, int from, int to) {
    const std::string_view f = text::cols_view(rec, from, to);
    if (f.find('%') != std::string_view::npos) return 0;
    return text::val(f);
}

// Two columns as a number: two digits read directly, anything else as VAL reads it.
float two_digits(std::string_view s, int column) {
    const std::string_view d = text::mid_view(s, column, 2);
    if (d.size() == 2 && d[0] >= '0' && d[0] <= '9' && d[1] >= '0' && d[1] <= '9')
        return static_cast<float>((d[0] - '0') * 10 + (d[1] - '0'));
    return text::val(d);
}

float hours_of(std::string_view ddhhmm) {
    return two_digits(ddhhmm, 1) * 24 + two_digits(ddhhmm, 3) + two_digits(ddhhmm, 5) / 60;
}

struct Entry {
    float lat = 0, lon = 0;
    char symbol = ' ';
    float course = 0, speed = 0;
};

Entry read_entry(const std::string& rec) {
    Entry e;
    const GeoPosition at = text_to_position(rec);
    e.lat = at.latitude;
    e.lon = at.longitude;
    e.symbol = text::at(rec, 34) == '_' ? ' ' : text::at(rec, 44);
    e.course = number_field(rec, 45, 47);
    e.speed = number_field(rec, 49, 51);
    return e;
}

bool visible(const Program& p, int slot, char symbol) {
    if (!is_set(p.map.JustMode)) return true;
    if (is_set(p.tables.PositMarks[static_cast<std::size_t>(slot)])) return true;
    return p.map.JustSymbol.size() == 1 && p.map.JustSymbol[0] == symbol;
}

void course_vector(Program& p, const ScreenPoint& at, const Entry& e) {
    if (e.course == 0 || e.speed < 0 || !is_set(p.map.features.Heading)) return;
    const float len = 9 * std::log(e.speed + 2);
    const float a = (90 - e.course) / 57.3f;
    const float x2 = at.x + std::cos(a) * len / p.map.View.cosLat;
    const float y2 = at.y - std::sin(a) * len * p.map.Geometry.V;
    if (e.symbol != ' ') map_line(p.io.display, at.x, at.y, x2, y2, 15);
}

void df_bearing(Program& p, const std::string& rec, const Entry& e) {
    if (e.symbol != '\\' || !is_set(p.settings.DfDisplay)) return;
    const float bearing = text::val(text::cols_view(rec, 53, 55));
    const float nrq = text::val(text::cols_view(rec, 57, 59));
    if (!(bearing > 0) || !(nrq >= 1)) return;
    std::uint16_t pattern = p.map.LastLinePattern;
    if (df_line_pattern(static_cast<int>(nrq), pattern)) p.map.LastLinePattern = pattern;
    draw_movement_line(p, e.lat, e.lon, bearing, 4 * p.settings.MapRange, 14, pattern, e.symbol);
}

bool dead_reckons(const Program& p, const Entry& e) {
    return is_set(p.settings.DeadReckoning) && e.speed != 0 && e.course != 0 && e.symbol != '_' &&
           e.symbol != '\\';
}

void call_label(Program& p, const std::string& rec, const ScreenPoint& at, char symbol) {
    const float R = p.settings.MapRange, V = p.map.Geometry.V;
    if (!is_set(p.map.features.Call)) return;
    if (!(14 * V < at.y && at.y < 349 * V && 8 < at.x && at.x < 616)) return;
    if (symbol == ' ' || (symbol == '?' && R < 8) || (symbol == 'G' && R < 128)) return;
    const std::string call = text::rtrim(text::cols(rec, 1, 9));
    Display& d = p.io.display;
    d.locate(round_even(at.y / (14 * V)), round_even(at.x / 8 + 3));
    d.print(text::left(call, round_even((616 - at.x) / 8)), false);
}

}  // namespace

float report_age(const Program& p, std::string_view stamp) {
    const float now = hours_of(p.core.HeardTime);
    float then = hours_of(text::mid_view(stamp, 2, 6));
    if (!stamp.empty() && (stamp[0] == 'Z' || stamp[0] == 'z')) then += p.settings.UtcOffset;
    float age = now - then;
    if (age < -0.1f)
        age += 744;
    else if (age < 0)
        age = -age;
    return age > 48 ? 48 : age;
}

int station_colour(const Program& p, const std::string& rec) {
    const char kind = text::at(rec, 18);
    const char symbol = text::at(rec, 44);
    int c = 12;
    if (kind == '@' || kind == '!' || kind == 'z') c = 15;
    if (kind == '*') c = 13;
    if (symbol == '_') c = 9;
    if (text::upper_is(text::cols_view(rec, 45, 48), "WIDE")) c = 10;
    if (report_age(p, "@" + text::cols(rec, 11, 16)) > 2) c = 7;
    if (kind == '+') c = 14;
    return c;
}

namespace {
// The distance for a record already read into e.
float distance_reckoned(const Program& p, const std::string& rec, const Entry& e) {
    if (!dead_reckons(p, e)) return 0;
    return std::fmin(e.speed * report_age(p, text::cols_view(rec, 18, 24)),
                     4 * p.settings.MapRange);
}
}  // namespace

float dead_reckoning_distance(const Program& p, const std::string& rec) {
    return distance_reckoned(p, rec, read_entry(rec));
}

bool df_line_pattern(int nrq, std::uint16_t& pattern) {
    const int rq = nrq % 100;
    if (rq == 8) {
        pattern = 0xFFFF;
        return true;
    }
    if (rq < 8) {
        pattern = static_cast<std::uint16_t>((1u << (2 * rq)) - 1);
        return true;
    }
    return false;
}

void draw_movement_line(Program& p, float lat, float lon, float degrees, float nm, int colour,
                        std::uint16_t pattern, char symbol) {
    const float d = std::fmin(nm, 4 * p.settings.MapRange);
    const float a = (90 - degrees) / 57.3f;
    const float lat2 = lat + std::sin(a) * d / 60;
    const float lon2 = lon - std::cos(a) * d / (p.map.View.cosLat * 60);
    const ScreenPoint s = project(p, lat, lon), e = project(p, lat2, lon2);
    if (symbol != ' ') map_line(p.io.display, s.x, s.y, e.x, e.y, colour, pattern);
    p.io.display.circle(pixel(s.x), pixel(s.y), 3, colour);
}

void plot_station(Program& p, int slot) {
    if (slot < 0 || slot >= static_cast<int>(p.tables.PositList.size())) return;
    const std::string& rec = p.tables.PositList[static_cast<std::size_t>(slot)];
    Entry e = read_entry(rec);
    if (e.lat == 0 && e.lon == 0) return;     // 1
    int colour = station_colour(p, rec);      // 2
    if (!visible(p, slot, e.symbol)) return;  // 3
    if (dead_reckons(p, e)) {                 // 4
        const float nm = distance_reckoned(p, rec, e);
        draw_movement_line(p, e.lat, e.lon, e.course, nm, 7, 0xFFFF, e.symbol);
        p.map.LastLinePattern = 0xFFFF;
        const float a = (90 - e.course) / 57.3f;
        e.lat += std::sin(a) * nm / 60;
        e.lon -= std::cos(a) * nm / (p.map.View.cosLat * 60);
        colour = 11;
    }
    const ScreenPoint at = project(p, e.lat, e.lon);  // 5
    draw_symbol(p, e.symbol, at.x, at.y, colour);
    course_vector(p, at, e);           // 6
    df_bearing(p, rec, e);             // 7
    call_label(p, rec, at, e.symbol);  // 8
}

void show_just_banner(Program& p) {
    Display& d = p.io.display;
    d.locate(1, 18);
    d.print("Displaying Just     Symbols", false);
    if (!p.map.JustSymbol.empty()) draw_symbol(p, p.map.JustSymbol[0], 276, 8, 15);
    d.box(132, 0, 356, static_cast<int>(14 * p.map.Geometry.W), 14);
}
