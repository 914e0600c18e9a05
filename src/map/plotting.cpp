/*
 * Turns a station record, read by fixed text columns, into its marks on the map: symbol, course
 * line, bearing line and call. plot_station runs the steps in order, and a station that dead
 * reckoning moves has its position replaced by the end of its movement line, so everything after
 * that is drawn at the new place. Ages are taken against p.core.HeardTime. Plots share
 * LastLinePattern, which a moved station sets to solid and a bearing figure without its own
 * pattern reuses. View.cosLat must be set beforehand, because line lengths are divided by it.
 */
#include "map/plotting.h"

#include <cmath>

#include "base/text.h"
#include "map/projection.h"
#include "map/symbols.h"
#include "packets/position_text.h"

namespace {

// A character's digit value, or 10 and more for any other character.
unsigned digit(char ch) { return static_cast<unsigned>(static_cast<unsigned char>(ch)) - '0'; }

float number_field(std::string_view rec, int from, int to) {
    const std::string_view f = text::cols_view(rec, from, to);
    // Mostly three digits, which VAL reads as the whole number they make.
    if (f.size() == 3 && digit(f[0]) < 10 && digit(f[1]) < 10 && digit(f[2]) < 10)
        return static_cast<float>(digit(f[0]) * 100 + digit(f[1]) * 10 + digit(f[2]));
    if (f.find('%') != std::string_view::npos) return 0;
    return text::val(f);
}

// Two columns as a number: two digits read directly, anything else as VAL reads it.
float two_digits(std::string_view s, int column) {
    const auto i = static_cast<std::size_t>(column - 1);
    if (i + 2 <= s.size()) {
        const char a = s[i], b = s[i + 1];
        if (a >= '0' && a <= '9' && b >= '0' && b <= '9')
            return static_cast<float>((a - '0') * 10 + (b - '0'));
    }
    // Reached for short text and for columns that are not two digits, such as a blank before a
    // digit.
    return text::val(text::mid_view(s, column, 2));
}

float hours_of(std::string_view ddhhmm) {
    // Mostly six digits: the same sums of the same numbers, read in one go.
    if (ddhhmm.size() >= 6) {
        const unsigned d0 = digit(ddhhmm[0]), d1 = digit(ddhhmm[1]), d2 = digit(ddhhmm[2]),
                       d3 = digit(ddhhmm[3]), d4 = digit(ddhhmm[4]), d5 = digit(ddhhmm[5]);
        // One comparison per digit is enough, since characters below '0' wrap round to large
        // unsigned values. "120630" gives 12 x 24 + 6 + 0.5 = 294.5.
        if (d0 < 10 && d1 < 10 && d2 < 10 && d3 < 10 && d4 < 10 && d5 < 10)
            return static_cast<float>(d0 * 10 + d1) * 24 + static_cast<float>(d2 * 10 + d3) +
                   static_cast<float>(d4 * 10 + d5) / 60;
    }
    return two_digits(ddhhmm, 1) * 24 + two_digits(ddhhmm, 3) + two_digits(ddhhmm, 5) / 60;
}

// The age of a report made at DDHHMM, `now` being hours_of(HeardTime).
float age_of(const Program& p, float now, std::string_view ddhhmm, bool zulu) {
    float then = hours_of(ddhhmm);
    if (zulu) then += p.settings.UtcOffset;
    float age = now - then;
    // Stamps carry no month, so a clearly negative age means the month has turned, and 744 hours
    // (31 days) are added: now 26 (day 1, 02:00) and then 767 (day 31, 23:00) give -741, so 3
    // hours. Up to 0.1 hour ahead is taken as a small clock difference, and only the sign is
    // dropped.
    if (age < -0.1f)
        age += 744;
    else if (age < 0)
        age = -age;
    return age > 48 ? 48 : age;
}

bool zulu_kind(char kind) { return kind == 'Z' || kind == 'z'; }

// Columns 45-48 read "WIDE" in any case.
bool wide(std::string_view rec) {
    // Masking with 0xDF clears the bit that tells lower case from upper case. The size test guards
    // the indexing when the record is short.
    const std::string_view f = text::cols_view(rec, 45, 48);
    return f.size() == 4 && (f[0] & 0xDF) == 'W' && (f[1] & 0xDF) == 'I' && (f[2] & 0xDF) == 'D' &&
           (f[3] & 0xDF) == 'E';
}

// The order of the tests is the priority, as each later one overrides the colour so far. A '_'
// symbol heard 3 hours ago is 7, not 9, but a '+' record stays 14 at any age.
int colour_of(const Program& p, std::string_view rec, float now) {
    const char kind = text::at(rec, 18);
    const char symbol = text::at(rec, 44);
    int c = 12;
    if (kind == '@' || kind == '!' || kind == 'z') c = 15;
    if (kind == '*') c = 13;
    if (symbol == '_') c = 9;
    if (wide(rec)) c = 10;
    // Uses the stamp in columns 11-16 without the zone offset; distance_reckoned uses the one in
    // columns 19-24 instead, with the offset for Z kinds.
    if (age_of(p, now, text::cols_view(rec, 11, 16), false) > 2) c = 7;
    if (kind == '+') c = 14;
    return c;
}

struct Entry {
    float lat = 0, lon = 0;
    char symbol = ' ';
    float course = 0, speed = 0;
};

Entry read_entry(std::string_view rec) {
    Entry e;
    const GeoPosition at = text_to_position(rec);
    e.lat = at.latitude;
    e.lon = at.longitude;
    // A '_' in column 34 blanks the symbol, and a blank symbol draws no course line, movement line
    // or call.
    e.symbol = text::at(rec, 34) == '_' ? ' ' : text::at(rec, 44);
    e.course = number_field(rec, 45, 47);
    e.speed = number_field(rec, 49, 51);
    return e;
}

// In Just mode a marked slot is shown whatever its symbol is. With JustSymbol empty, only marked
// slots are left.
bool visible(const Program& p, int slot, char symbol) {
    if (!is_set(p.map.JustMode)) return true;
    if (is_set(p.tables.PositMarks[static_cast<std::size_t>(slot)])) return true;
    return p.map.JustSymbol.size() == 1 && p.map.JustSymbol[0] == symbol;
}

void course_vector(Program& p, const ScreenPoint& at, const Entry& e) {
    // A course of 0 means there is none. Refusing negative speeds keeps the argument of the
    // logarithm at 2 or more.
    if (e.course == 0 || e.speed < 0 || !is_set(p.map.features.Heading)) return;
    // The logarithm keeps fast stations from drawing very long lines: speed 0 gives about 6 pixels
    // and speed 60 about 37.
    const float len = 9 * std::log(e.speed + 2);
    // Turns compass degrees, clockwise from north, into an angle from the x axis in radians:
    // course 90 becomes 0 and points right.
    const float a = (90 - e.course) / 57.3f;
    const float x2 = at.x + std::cos(a) * len / p.map.View.cosLat;
    const float y2 = at.y - std::sin(a) * len * p.map.Geometry.V;
    if (e.symbol != ' ') map_line(p.io.display, at.x, at.y, x2, y2, 15);
}

// Where a movement line ends, in degrees and on the screen.
struct LineEnd {
    float lat, lon;
    ScreenPoint at;
};

LineEnd movement_line(Program& p, float lat, float lon, float degrees, float nm, int colour,
                      std::uint16_t pattern, char symbol) {
    // Lines are cut at four times the range, so a huge distance cannot send the end far away.
    const float d = std::fmin(nm, 4 * p.settings.MapRange);
    const float a = (90 - degrees) / 57.3f;
    const float lat2 = lat + std::sin(a) * d / 60;
    // Subtracted because longitude grows westward. Dividing by cosLat widens the step away from
    // the equator: 60 miles due east at cosLat 0.5 is 2 degrees.
    const float lon2 = lon - std::cos(a) * d / (p.map.View.cosLat * 60);
    const ScreenPoint s = project(p, lat, lon), e = project(p, lat2, lon2);
    // A blank symbol only suppresses the line; the ring and the returned end are the same.
    if (symbol != ' ') map_line(p.io.display, s.x, s.y, e.x, e.y, colour, pattern);
    // The circle reaches 3 pixels from its centre: further out it draws nothing.
    Display& screen = p.io.display;
    const int cx = pixel(s.x), cy = pixel(s.y);
    if (cx >= -3 && cx < screen.width() + 3 && cy >= -3 && cy < screen.height() + 3)
        draw_ring(p, cx, cy, colour);
    return {lat2, lon2, e};
}

void df_bearing(Program& p, std::string_view rec, const Entry& e) {
    if (e.symbol != '\\' || !is_set(p.settings.DfDisplay)) return;
    const float bearing = text::val(text::cols_view(rec, 53, 55));
    const float nrq = text::val(text::cols_view(rec, 57, 59));
    // Written as negated tests so that NaN is turned away too.
    if (!(bearing > 0) || !(nrq >= 1)) return;
    std::uint16_t pattern = p.map.LastLinePattern;
    // A field of three columns may read far more than three digits ("8e9"):
    // such a figure has no pattern of its own, the line keeps the last one.
    const int figure = text::whole_within(nrq, 1, 999, 0);
    // df_line_pattern leaves `pattern` alone when it returns false, so the line below still uses
    // the last one.
    if (figure > 0 && df_line_pattern(figure, pattern)) p.map.LastLinePattern = pattern;
    movement_line(p, e.lat, e.lon, bearing, 4 * p.settings.MapRange, 14, pattern, e.symbol);
}

bool dead_reckons(const Program& p, const Entry& e) {
    return is_set(p.settings.DeadReckoning) && e.speed != 0 && e.course != 0 && e.symbol != '_' &&
           e.symbol != '\\';
}

// The distance for a record already read into e.
float distance_reckoned(const Program& p, std::string_view rec, const Entry& e, float now) {
    if (!dead_reckons(p, e)) return 0;
    const float age = age_of(p, now, text::cols_view(rec, 19, 24), zulu_kind(text::at(rec, 18)));
    // Speed times age in hours: 30 for 1.5 hours is 45, unless four times the range is less.
    return std::fmin(e.speed * age, 4 * p.settings.MapRange);
}

void call_label(Program& p, std::string_view rec, const ScreenPoint& at, char symbol) {
    const float R = p.settings.MapRange, V = p.map.Geometry.V;
    if (!is_set(p.map.features.Call)) return;
    // Keeps the row between 1 and 25 and the start of the call on the screen.
    if (!(14 * V < at.y && at.y < 349 * V && 8 < at.x && at.x < 616)) return;
    if (symbol == ' ' || (symbol == '?' && R < 8) || (symbol == 'G' && R < 128)) return;
    const std::string_view call = text::rtrim_view(text::cols_view(rec, 1, 9));
    // Characters that fit before the right edge: at x = 600 there is room for 2, printed from
    // column 78.
    const int room = round_even((616 - at.x) / 8);
    Display& d = p.io.display;
    d.locate(round_even(at.y / (14 * V)), round_even(at.x / 8 + 3));
    // Without the test, a negative room would turn into a huge length and the whole call would be
    // printed.
    d.print(room <= 0 ? std::string_view() : call.substr(0, static_cast<std::size_t>(room)), false);
}

}  // namespace

float report_age(const Program& p, std::string_view stamp) {
    // The stamp is its kind character followed by DDHHMM.
    return age_of(p, hours_of(p.core.HeardTime), text::mid_view(stamp, 2, 6),
                  !stamp.empty() && zulu_kind(stamp[0]));
}

int station_colour(const Program& p, const std::string& rec) {
    return colour_of(p, rec, hours_of(p.core.HeardTime));
}

float dead_reckoning_distance(const Program& p, const std::string& rec) {
    return distance_reckoned(p, rec, read_entry(rec), hours_of(p.core.HeardTime));
}

bool df_line_pattern(int nrq, std::uint16_t& pattern) {
    const int rq = nrq % 100;
    if (rq == 8) {
        pattern = 0xFFFF;
        return true;
    }
    if (rq < 8) {
        // Sets the lowest 2 x rq bits, so 3 gives 0x3F and 0 gives no bits at all. Only the last
        // two digits count, so 103 gives the same; the figure must not be negative, as the shift
        // would be undefined.
        pattern = static_cast<std::uint16_t>((1u << (2 * rq)) - 1);
        return true;
    }
    return false;
}

void draw_movement_line(Program& p, float lat, float lon, float degrees, float nm, int colour,
                        std::uint16_t pattern, char symbol) {
    movement_line(p, lat, lon, degrees, nm, colour, pattern, symbol);
}

void plot_station(Program& p, int slot) {
    if (slot < 0 || slot >= static_cast<int>(p.tables.PositList.size())) return;
    const std::string_view rec = p.tables.PositList[static_cast<std::size_t>(slot)];
    Entry e = read_entry(rec);
    // Latitude and longitude both 0 stand for a station without a position.
    if (e.lat == 0 && e.lon == 0) return;  // 1
    const float now = hours_of(p.core.HeardTime);
    int colour = colour_of(p, rec, now);      // 2
    if (!visible(p, slot, e.symbol)) return;  // 3
    ScreenPoint at;
    if (dead_reckons(p, e)) {  // 4
        const float nm = distance_reckoned(p, rec, e, now);
        // nm is at most 4 x R already: the line ends where the entry moves to.
        const LineEnd end = movement_line(p, e.lat, e.lon, e.course, nm, 7, 0xFFFF, e.symbol);
        p.map.LastLinePattern = 0xFFFF;
        // Stored back into the entry so that df_bearing starts its line from the moved position
        // too.
        e.lat = end.lat;
        e.lon = end.lon;
        at = end.at;
        colour = 11;
    } else {
        at = project(p, e.lat, e.lon);  // 5
    }
    draw_symbol(p, e.symbol, at.x, at.y, colour);
    course_vector(p, at, e);           // 6
    df_bearing(p, rec, e);             // 7
    call_label(p, rec, at, e.symbol);  // 8
}

void show_just_banner(Program& p) {
    Display& d = p.io.display;
    d.locate(1, 18);
    d.print("Displaying Just     Symbols", false);
    // The symbol sits in the five-blank gap of the text: the gap covers columns 33 to 37, and 276
    // is the middle of column 35.
    if (!p.map.JustSymbol.empty()) draw_symbol(p, p.map.JustSymbol[0], 276, 8, 15);
    d.box(132, 0, 356, static_cast<int>(14 * p.map.Geometry.W), 14);
}
