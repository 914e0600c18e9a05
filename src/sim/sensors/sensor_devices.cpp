/*
 * Produces the byte streams of simulated sensors as a function of the time handed in. A backend
 * text is parsed into one device, which the caller then polls through output_until with rising
 * times. The first poll fixes the device's start, and later polls return what has come due since.
 * Each device limits the work of one call, so a long pause between polls cannot produce endless
 * output, but they differ in what happens to the backlog: the replay catches up over later calls,
 * the others drop it.
 */
#include "sim/sensors/sensor_devices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>

namespace sim {

namespace {

constexpr double kDay = 86400.0;

// XOR of the bytes as two upper-case hexadecimal digits; the caller passes the text without "$"
// and "*".
std::string checksum(std::string_view body) {
    unsigned sum = 0;
    for (const char ch : body) sum ^= static_cast<unsigned char>(ch);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum & 0xFF);
    return hex;
}

// The hhmmss of an NMEA time field as seconds of the day, or -1.
double seconds_of(std::string_view field) {
    // Fractions are ignored, so "123519.50" is 45319 like "123519", and sentences within one
    // second count as the same moment.
    if (field.size() < 6) return -1;
    for (int i = 0; i < 6; ++i) {
        if (field[static_cast<std::size_t>(i)] < '0' || field[static_cast<std::size_t>(i)] > '9')
            return -1;
    }
    auto two = [&](int at) {
        return (field[static_cast<std::size_t>(at)] - '0') * 10 +
               (field[static_cast<std::size_t>(at) + 1] - '0');
    };
    return two(0) * 3600.0 + two(2) * 60.0 + two(4);
}

// The time field of a GGA, RMC or GLL sentence, or "".
std::string time_field(const std::string& sentence) {
    std::vector<std::string> fields;
    std::stringstream in(sentence);
    std::string f;
    while (std::getline(in, f, ',')) fields.push_back(f);
    if (fields.empty() || fields[0].size() < 5) return "";
    // The type stands behind the two-letter talker, "GP" in "GPGGA"; the sentence must come
    // without its "$".
    const std::string type = fields[0].substr(2, 3);
    if ((type == "GGA" || type == "RMC") && fields.size() > 1) return fields[1];
    if (type == "GLL" && fields.size() > 5) return fields[5];
    return "";
}

std::string angle(double degrees, int degree_digits, char positive, char negative) {
    const char hemisphere = degrees < 0 ? negative : positive;
    degrees = std::fabs(degrees);
    int whole = static_cast<int>(degrees);
    double minutes = (degrees - whole) * 60.0;
    // From here on four decimals would round to "60.0000", so the minute is carried into the
    // degrees. Without a carry, -96.5 with three digits gives "09630.0000,W".
    if (minutes >= 59.99995) {
        minutes = 0;
        ++whole;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%07.4f,%c", degree_digits, whole, minutes, hemisphere);
    return text;
}

std::string hhmmss(double now) {
    const int s = static_cast<int>(std::fmod(std::max(now, 0.0), kDay)) % 86400;
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d.00", s / 3600, s / 60 % 60, s % 60);
    return text;
}

double normal_degrees(double d) {
    // fmod keeps the sign, so -22.5 stays negative and needs the added turn to become 337.5.
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// An empty result goes with a set error, and make_sensor_device relies on that when it returns
// nullptr without a text of its own.
std::vector<std::string> read_lines(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return {};
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        lines.push_back(line);
    }
    if (lines.empty()) error = path + ": holds no lines";
    return lines;
}

// "key=value" items after the first ":" (or the whole text), comma separated.
std::string option(std::string_view text, std::string_view key) {
    std::string all(text);
    std::stringstream in(all);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.rfind(std::string(key) + "=", 0) == 0) return item.substr(key.size() + 1);
    }
    return "";
}

}  // namespace

std::string nmea_line(std::string_view body) {
    return "$" + std::string(body) + "*" + checksum(body) + "\r\n";
}

// --- replay ---

NmeaReplay::NmeaReplay(std::vector<std::string> sentences) {
    double offset = 0, last_time = -1;
    for (const std::string& s : sentences) {
        const std::string body = s.size() > 1 && s[0] == '$' ? s.substr(1) : s;
        const double t = seconds_of(time_field(body));
        if (t >= 0 && last_time >= 0 && t != last_time) {
            double step = t - last_time;
            // From 235959 to 000001 the step is -86398, and with a day added it is 2.
            if (step < 0) step += kDay;  // the log passed midnight
            // The limits keep a long break in the log from stalling the replay: an hour's gap
            // lasts 10 seconds.
            offset += std::clamp(step, 1.0, 10.0);
        }
        if (t >= 0) last_time = t;
        if (epochs_.empty() || epochs_.back().offset != offset) epochs_.push_back({offset, ""});
        epochs_.back().bytes += s + "\r\n";
    }
    // The extra second separates the last epoch from the first one of the next round.
    length_ = epochs_.empty() ? 1 : epochs_.back().offset + 1;
}

std::string NmeaReplay::output_until(double now) {
    if (epochs_.empty()) return {};
    if (start_ < 0) start_ = now;
    std::string out;
    // At most one round of the log per call, however long the gap.
    for (std::size_t guard = 0; guard < epochs_.size(); ++guard) {
        // An epoch is due at the start, plus the rounds already played, plus its own offset. What
        // the guard leaves over stays due for the next call.
        if (start_ + cycle_ + epochs_[next_].offset > now) break;
        out += epochs_[next_].bytes;
        if (++next_ == epochs_.size()) {
            next_ = 0;
            cycle_ += length_;
        }
    }
    return out;
}

// --- route ---

NmeaRoute::NmeaRoute(std::vector<Waypoint> route, double knots)
    : route_(std::move(route)), knots_(knots > 0 ? knots : 30) {
    // At least one waypoint must exist, because position_at reads route_[0] and the loop takes a
    // remainder by the size.
    if (route_.empty()) route_.push_back({});
    for (std::size_t i = 0; i < route_.size(); ++i) {
        const Waypoint& a = route_[i];
        const Waypoint& b = route_[(i + 1) % route_.size()];
        const double mid = (a.lat + b.lat) / 2 * std::numbers::pi / 180;
        // One minute of latitude is one nautical mile; minutes of longitude shrink with the cosine
        // of the middle latitude. From 40 to 41 north is 60 miles, two hours at 30 knots.
        const double north = (b.lat - a.lat) * 60, east = (b.lon - a.lon) * 60 * std::cos(mid);
        legs_.push_back(std::hypot(north, east));
        total_ += legs_.back();
    }
}

Waypoint NmeaRoute::position_at(double seconds, double& course) const {
    course = 0;
    // A single waypoint, or several at the same place, has no length; fmod by zero would give NaN.
    if (total_ <= 0) return route_[0];
    double miles = std::fmod(seconds * knots_ / 3600.0, total_);
    for (std::size_t i = 0; i < legs_.size(); ++i) {
        // Whole legs are taken off until the rest falls within one: 75 miles on legs of 60 and 60
        // leaves 15, a quarter of the second. The last leg takes whatever remains, so rounding
        // cannot run past the end.
        if (miles > legs_[i] && i + 1 < legs_.size()) {
            miles -= legs_[i];
            continue;
        }
        const Waypoint& a = route_[i];
        const Waypoint& b = route_[(i + 1) % route_.size()];
        // Two equal waypoints in a row make a leg of length 0, which must not be divided by.
        const double f = legs_[i] > 0 ? std::min(1.0, miles / legs_[i]) : 0;
        const double mid = (a.lat + b.lat) / 2 * std::numbers::pi / 180;
        // East goes first into atan2, so the angle counts clockwise from north: due east gives 90.
        course = normal_degrees(std::atan2((b.lon - a.lon) * std::cos(mid), b.lat - a.lat) * 180 /
                                std::numbers::pi);
        return {a.lat + (b.lat - a.lat) * f, a.lon + (b.lon - a.lon) * f};
    }
    return route_[0];
}

std::string NmeaRoute::output_until(double now) {
    if (start_ < 0) start_ = now;
    const double second = std::floor(now);
    // One burst for each whole second at most. Seconds missed between calls are not made up; the
    // next burst has the position for the present time.
    if (second <= last_second_) return {};
    last_second_ = second;
    double course = 0;
    const Waypoint at = position_at(now - start_, course);
    const std::string t = hhmmss(second);
    const std::string lat = angle(at.lat, 2, 'N', 'S'), lon = angle(at.lon, 3, 'E', 'W');
    char cs[64];
    std::snprintf(cs, sizeof cs, "%05.1f,%05.1f", knots_, course);
    char vtg[64];
    std::snprintf(vtg, sizeof vtg, "%05.1f,T,,M,%05.1f,N,%05.1f,K,A", course, knots_,
                  knots_ * 1.852);
    // GGA carries no speed or course, so VTG follows it directly: SensorState holds a GGA fix
    // waiting for a VTG.
    return nmea_line("GPGGA," + t + "," + lat + "," + lon + ",1,08,0.9,30.0,M,-33.0,M,,") +
           nmea_line("GPVTG," + std::string(vtg)) +
           nmea_line("GPRMC," + t + ",A," + lat + "," + lon + "," + cs + ",010125,,,A");
}

// --- weather station ---

WeatherStation::WeatherStation(unsigned seed) : random_(seed) {}

std::string WeatherStation::line(int direction_step, int speed, int temperature, int rain) {
    char text[32];
    // The masks keep every field at its width, so the line stays 14 characters long. Direction 4,
    // speed 8, temperature 60 and rain 0 give "!4087400000000"; weather_from_station_line takes
    // the 56 off again.
    std::snprintf(text, sizeof text, "!%X%02X%02X0000%04X", direction_step & 15, speed & 255,
                  (temperature + 56) & 255, rain & 0xFFFF);
    return text;
}

std::string WeatherStation::output_until(double now) {
    if (next_ < 0) next_ = now;
    std::string out;
    // Up to 16 lines, 32 seconds of weather, come out of one call.
    for (int guard = 0; next_ <= now && guard < 16; ++guard, next_ += 2) {
        std::uniform_int_distribution<int> step(-1, 1);
        // Adding 16 keeps the remainder positive: from 0 a step of -1 gives 15.
        direction_ = (direction_ + step(random_) + 16) % 16;
        speed_ = std::clamp(speed_ + step(random_), 0, 40);
        temperature_ = std::clamp(temperature_ + step(random_), -20, 105);
        if (step(random_) > 0) rain_ = (rain_ + 1) & 0xFFFF;
        out += line(direction_, speed_, temperature_, rain_) + "\r\n";
    }
    // Still behind after 16 lines: the rest is dropped and the rhythm starts anew from now.
    if (next_ <= now) next_ = now + 2;
    return out;
}

// --- DF unit ---

DfUnit::DfUnit(double bearing, unsigned seed) : bearing_(normal_degrees(bearing)), random_(seed) {}

char DfUnit::sample_for(double bearing) {
    // Bearings near north round up to step 16, which the remainder turns into 0: 350 / 22.5 is
    // 15.6, so "@" is sent.
    const int step = static_cast<int>(std::lround(normal_degrees(bearing) / 22.5)) % 16;
    return static_cast<char>('@' + step);
}

std::string DfUnit::output_until(double now) {
    if (next_ < 0) next_ = now;
    std::string out;
    std::uniform_int_distribution<int> scatter(0, 9);
    for (int guard = 0; next_ <= now && guard < 200; ++guard, next_ += 0.1) {
        const int s = scatter(random_);
        // On average two samples in ten fall one step beside the bearing. sample_for wraps the
        // sum, so a bearing of 0 scatters to 337.5, "O".
        out += sample_for(bearing_ + (s == 0 ? -22.5 : s == 9 ? 22.5 : 0));
    }
    if (next_ <= now) next_ = now + 0.1;
    return out;
}

// --- the backend texts ---

std::unique_ptr<SensorDevice> make_sensor_device(std::string_view backend, std::string& error) {
    std::string text(backend);
    // The first colon ends the kind, so a file path may hold further colons.
    const std::size_t colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    const std::string rest = colon == std::string::npos ? "" : text.substr(colon + 1);
    if (kind == "sim-wx") {
        const std::string seed = option(rest, "seed");
        // The "0" in front keeps stoul from throwing on a seed that does not start with a digit;
        // such a seed counts as 0.
        return std::make_unique<WeatherStation>(
            seed.empty() ? 1u : static_cast<unsigned>(std::stoul("0" + seed)));
    }
    if (kind == "sim-df") {
        const std::string bearing = option(rest, "bearing");
        char* end = nullptr;
        const double b = bearing.empty() ? 45.0 : std::strtod(bearing.c_str(), &end);
        // The whole value has to be a number: "45x" is refused.
        if (!bearing.empty() && (end == bearing.c_str() || *end != '\0')) {
            error = "sim-df: bearing=" + bearing + " is not a number";
            return nullptr;
        }
        return std::make_unique<DfUnit>(b);
    }
    if (kind != "sim-gps") {
        error =
            text + ": not a simulated sensor (sim-gps:FILE, sim-gps:route=FILE, sim-wx, sim-df)";
        return nullptr;
    }
    const std::string route = option(rest, "route");
    if (route.empty()) {
        if (rest.empty()) {
            error = "sim-gps: give a log file (sim-gps:FILE) or a route (sim-gps:route=FILE)";
            return nullptr;
        }
        std::vector<std::string> lines = read_lines(rest, error);
        if (lines.empty()) return nullptr;
        return std::make_unique<NmeaReplay>(std::move(lines));
    }
    std::vector<Waypoint> points;
    // When the file cannot be read this loop does not run; error is already set and the empty list
    // below ends in nullptr.
    for (const std::string& line : read_lines(route, error)) {
        std::istringstream in(line);
        Waypoint w;
        if (!(in >> w.lat >> w.lon) || std::fabs(w.lat) > 85 || std::fabs(w.lon) > 180) {
            error = route + ": not a waypoint (LAT LON in degrees): " + line;
            return nullptr;
        }
        points.push_back(w);
    }
    if (points.empty()) return nullptr;
    const std::string knots = option(rest, "knots");
    const double speed = knots.empty() ? 30.0 : std::strtod(knots.c_str(), nullptr);
    // Written as a negation so that NaN is refused too; a text that is no number gives 0 and fails
    // here as well.
    if (!(speed > 0 && speed < 2000)) {
        error = "sim-gps: knots=" + knots + " is not a speed";
        return nullptr;
    }
    return std::make_unique<NmeaRoute>(std::move(points), speed);
}

}  // namespace sim
