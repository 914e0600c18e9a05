/*
 * Produces the lines heard on a simulated packet channel. make_stations invents the stations with
 * their roles, places, paths and intervals; after that an event queue drives the traffic. pop_due
 * takes the earliest event, plans its successor where there is one, and builds the packet, while
 * repeats and acknowledgements wait in the queue as finished packets. station_sent feeds the
 * operator's frames back in so that stations can answer. Random choices share rng_, so adding or
 * moving a draw changes the traffic. Events and pending messages hold station indices, so
 * stations_ must keep its order.
 */
#include "platform/sim/traffic_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/text.h"
#include "platform/sim/traffic_forms.h"

namespace sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMilesPerDegree = 69.05;
constexpr double kMphPerKnot = 1.15078;
constexpr std::size_t kMaxPending = 32;  // messages to the operator awaiting an ack
// Transmissions of one message to the operator, the first included. A message from misc_packet
// starts with tries at 1 and is repeated up to three times; a reply from station_sent starts at 0,
// because its first sending goes through the queue as well.
constexpr int kMaxTries = 4;

// fresh_call draws an index with a literal 10, so that number must follow the size of this list.
constexpr std::array<const char*, 10> kPrefixes{"W3",  "K3",  "N3",  "KB3", "KC3",
                                                "WA3", "AB3", "KA3", "W4",  "N4"};
constexpr std::array<const char*, 8> kFixedComments{"Home station, 147.03 monitored",
                                                    "QTH near the river",
                                                    "Club station",
                                                    "Emergency coordinator",
                                                    "Listening on 146.52",
                                                    "Packet node and BBS",
                                                    "Mike in the woods",
                                                    "ARES net member"};
constexpr std::array<const char*, 6> kMobileComments{"Mobile on I-95",     "Commuting",
                                                     "Truck, 146.52",      "Heading home",
                                                     "Net control mobile", "Public service event"};
constexpr std::array<const char*, 8> kStatusTexts{
    "Net tonight 2000 local on 147.03",    "Monitoring 145.79 and 146.52",
    "Will be at the hamfest Saturday",     "Digipeater test, please report",
    "QRV for the marathon Sunday",         "Weather net at 1900",
    "New antenna up, 5/8 wave at 40 feet", "Anyone heard the fox yet?"};
constexpr std::array<const char*, 8> kMessageTexts{"Are you going to the hamfest?",
                                                   "QSL, 73",
                                                   "Net starts at 8pm",
                                                   "Can you relay to the EOC?",
                                                   "Testing new path",
                                                   "See you on 147.03",
                                                   "Got your beacon loud and clear",
                                                   "Where is the fox hiding?"};
constexpr std::array<const char*, 4> kReplyTexts{"Roger, thanks", "QSL, 73 de mobile", "Copy that",
                                                 "Will do"};
// What a fixed station can announce besides itself. The name is also the key by which
// object_packet finds symbol and comment again, so names must differ.
struct ObjectKind {
    const char* name;
    char symbol;
    const char* comment;
};
constexpr std::array<ObjectKind, 6> kObjects{{{"EOC", 'h', "County EOC, talk-in 147.03"},
                                              {"SHELTER", 'S', "Red Cross shelter"},
                                              {"AIDSTA3", '+', "Aid station 3"},
                                              {"HAMFEST", 'H', "Hamfest Sat 8am"},
                                              {"REPEATER", 'r', "147.030 PL 107.2"},
                                              {"WATERSTOP", 'W', "Water stop mile 13"}}};

template <std::size_t N>
const char* pick(SimRandom& rng, const std::array<const char*, N>& list) {
    return list[static_cast<std::size_t>(rng.below(static_cast<int>(N)))];
}

// Great-circle bearing from the first point to the second, clockwise from north. Longitudes are
// west-positive: on the equator from 76 W to 75 W, dl is +1 degree, x is 0 and the result is 90.
// Adding 360 before fmod lifts atan2's negative half into range.
double bearing_deg(double lat1, double lon1w, double lat2, double lon2w) {
    const double p1 = lat1 * kPi / 180, p2 = lat2 * kPi / 180;
    const double dl = (lon1w - lon2w) * kPi / 180;  // east-positive difference
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    return std::fmod(std::atan2(y, x) * 180 / kPi + 360, 360);
}

int whole(double x) { return static_cast<int>(std::lround(x)); }

std::string fixed1(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%05.1f", x);
    return buf;
}

}  // namespace

// rng_ is seeded from the member, since the parameter has been moved from by then; options_ must
// therefore be declared before rng_.
TrafficGenerator::TrafficGenerator(GeneratorOptions options)
    : options_(std::move(options)), rng_(options_.seed) {
    // These limits keep later arithmetic valid: at least one station to draw from, a rate that can
    // be divided by, and a latitude whose cosine stays well above zero.
    options_.stations = std::clamp(options_.stations, 1, 1000);
    options_.rate = std::clamp(options_.rate, 0.01, 100000.0);
    options_.radius_miles = std::clamp(options_.radius_miles, 0.5, 500.0);
    options_.center_lat = std::clamp(options_.center_lat, -80.0, 80.0);
    station_call_ = text::upper(options_.operator_call);
    make_stations();
}

// The order of the steps matters: digipeaters come first because the paths name them, and
// intervals are scaled last because that needs the sum over all stations.
void TrafficGenerator::make_stations() {
    static constexpr std::array<Role, 20> kPattern{
        Role::Fixed,   Role::Mobile,  Role::Weather, Role::Mobile, Role::Gga,
        Role::Fixed,   Role::Df,      Role::Mobile,  Role::Grid6,  Role::Rmc,
        Role::Fixed,   Role::Gll,     Role::Mobile,  Role::Grid4,  Role::Df,
        Role::GgaBody, Role::Weather, Role::Fixed,   Role::Mobile, Role::Df};
    const int n = options_.stations;
    const int digi_count = n >= 6 ? 2 : (n >= 3 ? 1 : 0);
    std::vector<std::string> bases;
    // Draws until the call is new. Prefix and letters come to six characters at most, the longest
    // call an AX.25 address holds. bases keeps calls without their suffix, so two stations never
    // differ by suffix alone.
    auto fresh_call = [&] {
        for (;;) {
            std::string c = kPrefixes[static_cast<std::size_t>(rng_.below(10))];
            const int letters = 2 + rng_.below(2);
            for (int i = 0; i < letters; ++i) c += static_cast<char>('A' + rng_.below(26));
            if (text::upper(c) != station_call_ &&
                std::find(bases.begin(), bases.end(), c) == bases.end()) {
                bases.push_back(c);
                return c;
            }
        }
    };
    const double lat0 = options_.center_lat;
    const double miles_per_lon = kMilesPerDegree * std::cos(lat0 * kPi / 180);
    // Nobody sits on top of the operator, who is usually at the centre.
    auto place = [&](double r, double& lat, double& lon) {
        // The inner radius is 3 miles, or a quarter of r if that is less. The square root spreads
        // places more evenly over the area instead of crowding them at the centre: with r = 40 and
        // a draw of 0.25, d is 3 + 37 * 0.5 = 21.5 miles.
        const double inner = std::min(3.0, r / 4);
        const double d = inner + (r - inner) * std::sqrt(rng_.uniform());
        const double a = rng_.uniform(0, 2 * kPi);
        lat = lat0 + d * std::sin(a) / kMilesPerDegree;
        lon = options_.center_lon - d * std::cos(a) / miles_per_lon;
    };
    place(options_.radius_miles * 0.5, fox_lat_, fox_lon_);

    for (int i = 0; i < digi_count; ++i) {
        Station d;
        d.call = fresh_call() + "-1";
        d.role = Role::Digi;
        place(options_.radius_miles * 0.6, d.lat, d.lon);
        d.symbol = '#';
        d.interval = 900;
        d.comment = "Digipeater, alias RELAY";
        digis_.push_back(d.call);
        stations_.push_back(d);
    }
    int fixed_seen = 0;
    for (int i = 0; i < n - digi_count; ++i) {
        Station st;
        st.role = kPattern[static_cast<std::size_t>(i) % kPattern.size()];
        st.call = fresh_call();
        place(options_.radius_miles, st.lat, st.lon);
        // Chooses local ('@') or UTC ('z') time stamps. Fixed stations overwrite it below with the
        // marker that tells report() how to lay out their position.
        st.stamp = rng_.chance(0.5) ? '@' : 'z';
        switch (st.role) {
            case Role::Fixed:
                st.symbol = "-&y/K"[rng_.below(5)];
                st.comment = pick(rng_, kFixedComments);
                st.interval = 900;
                if (fixed_seen < static_cast<int>(kObjects.size()) && fixed_seen % 2 == 0) {
                    st.object = kObjects[static_cast<std::size_t>(fixed_seen)].name;
                    const double r = 3.0 / kMilesPerDegree;
                    st.object_lat = st.lat + rng_.uniform(-r, r);
                    st.object_lon = st.lon + rng_.uniform(-r, r);
                }
                // Every third fixed station writes its position after free text.
                st.stamp = fixed_seen % 3 == 2 ? 'e' : '!';
                ++fixed_seen;
                break;
            case Role::Weather:
                st.symbol = '_';
                st.comment = "WX station";
                st.interval = 600;
                break;
            case Role::Df:
                st.symbol = '\\';
                st.comment = "DF Bearing & Quality";
                st.interval = 300;
                break;
            case Role::Grid6:
            case Role::Grid4:
                st.symbol = st.role == Role::Grid6 ? '?' : 'G';
                st.comment = "HF portable";
                st.interval = 1200;
                break;
            default: {  // mobiles and NMEA trackers move
                const bool tracker = st.role != Role::Mobile;
                if (tracker) st.call += std::string("-") + "789"[rng_.below(3)];
                if (!tracker && rng_.chance(0.5)) st.call += "-9";
                st.symbol = ">jk<"[rng_.below(4)];
                st.comment = pick(rng_, kMobileComments);
                st.interval = tracker ? 120 : 150;
                st.radius_x = rng_.uniform(1.5, 8.0);
                st.radius_y = st.radius_x * rng_.uniform(0.8, 1.25);
                st.phase = rng_.uniform(0, 2 * kPi);
                const double mph = rng_.uniform(15, 55);
                // Angular speed in radians per second: miles per second over the mean radius, with
                // the sign setting the direction. At 36 mph and radii of 5 miles it is 0.01 / 5 =
                // 0.002, a lap of about 52 minutes. report() takes a nonzero omega to mean that
                // the station moves.
                st.omega = (rng_.chance(0.5) ? 1 : -1) * mph / 3600.0 /
                           (0.5 * (st.radius_x + st.radius_y));
                break;
            }
        }
        stations_.push_back(st);
    }
    for (auto& st : stations_) {
        // One draw against rising limits picks the path, which the station then keeps: 15% are
        // heard direct, 30% through the first digipeater, 15% through the second, and so on. An
        // asterisk marks the digipeater the packet was heard through.
        const double r = rng_.uniform();
        const std::string d1 = digis_.empty() ? "RELAY" : digis_[0];
        const std::string d2 = digis_.size() < 2 ? "WIDE" : digis_[1];
        if (st.role == Role::Digi) {
            st.path = st.call == d1 || r < 0.5 ? "" : d1 + "*";  // heard direct, or via the other
        } else if (r < 0.15) {
            st.path = "";
        } else if (r < 0.45) {
            st.path = d1 + "*";
        } else if (r < 0.6) {
            st.path = d2 + "*";
        } else if (r < 0.75) {
            st.path = "RELAY*";
        } else if (r < 0.85) {
            st.path = "WIDE*";
        } else {
            st.path = d1 + "*,WIDE";
        }
    }
    // Spread the channel's load: the stations' own reports take about 60% of
    // the rate, the channel's other traffic a quarter, and what follows from
    // both (acknowledgements, repeats, duplicates, answers to queries) the rest.
    double natural = 0;
    // Reports per minute at the nominal intervals. If that is 12 and rate is 10, k is 12 / 6 = 2:
    // the intervals double and reports come to 6 a minute.
    for (const auto& st : stations_) natural += 60.0 / st.interval;
    const double k = natural / (0.6 * options_.rate);
    for (std::size_t i = 0; i < stations_.size(); ++i) {
        stations_[i].interval *= k;
        schedule(rng_.uniform(0, std::min(stations_[i].interval, 90.0)), static_cast<int>(i));
    }
    misc_interval_ = 60.0 / (0.25 * options_.rate);
    schedule(rng_.uniform(0, misc_interval_), -1, true);
}

void TrafficGenerator::schedule(double time, int station, bool misc) {
    Event e;
    e.time = time;
    e.order = ++order_;
    e.station = station;
    e.misc = misc;
    queue_.push(std::move(e));
}

// Queues a finished packet. Its time must be read before the packet is moved away below. A nonzero
// retry_id ties it to an entry in pending_, and it is sent only while that entry exists.
void TrafficGenerator::prepare(GeneratedPacket packet, std::uint64_t retry_id) {
    Event e;
    e.time = packet.time;
    e.order = ++order_;
    e.retry_id = retry_id;
    e.packet = std::move(packet);
    queue_.push(std::move(e));
}

double TrafficGenerator::next_time() const { return queue_.empty() ? kNever : queue_.top().time; }

std::optional<std::string> TrafficGenerator::next_due(double t) {
    auto p = pop_due(t);
    if (!p) return std::nullopt;
    return std::move(p->line);
}

// Every queued time counts as due at kNever, and the miscellaneous event always queues its
// successor, so the queue does not run dry and the loop ends.
GeneratedPacket TrafficGenerator::next_packet() {
    for (;;) {
        if (auto p = pop_due(kNever)) return std::move(*p);
    }
}

// Works with the event's own time, not t, so packets are stamped and spaced as planned even when
// the caller comes late. At most one packet is returned per call.
std::optional<GeneratedPacket> TrafficGenerator::pop_due(double t) {
    while (!queue_.empty() && queue_.top().time <= t) {
        // The event must be off the queue before its handling pushes new ones, or pop() could
        // remove one of those.
        Event e = queue_.top();
        queue_.pop();
        if (e.misc) {
            schedule(e.time + misc_interval_ * rng_.uniform(0.5, 1.5), -1, true);
            return misc_packet(e.time);
        }
        if (e.station >= 0) {
            const Station& st = stations_[static_cast<std::size_t>(e.station)];
            // An extra report, the answer to a query, plans no successor; otherwise each query
            // would leave its station with a second, lasting chain of reports.
            if (!e.extra) schedule(e.time + st.interval * rng_.uniform(0.8, 1.2), e.station);
            GeneratedPacket p = report(e.station, e.time);
            follow_ups(p, e.station);
            return p;
        }
        if (e.retry_id != 0) {
            const auto it = pending_.find(e.retry_id);
            if (it == pending_.end()) continue;  // acknowledged meanwhile
            // Counts this sending. From 1, the repeats bring tries to 2 and 3, each queuing
            // another, and then to 4, which removes the entry; the packet still goes out that last
            // time. An acknowledgement after that finds nothing to cancel.
            if (++it->second.tries < kMaxTries) {
                GeneratedPacket again = e.packet;
                again.time = e.time + rng_.uniform(60, 90);
                again.duplicate = true;
                prepare(std::move(again), e.retry_id);
            } else {
                pending_.erase(it);
            }
        }
        return std::move(e.packet);
    }
    return std::nullopt;
}

std::string TrafficGenerator::header(int s, std::string_view destination) const {
    const Station& st = stations_[static_cast<std::size_t>(s)];
    return st.call + ">" + std::string(destination) + (st.path.empty() ? "" : "," + st.path) + ":";
}

std::string TrafficGenerator::stamp(char kind, double t) const {
    const double utc = options_.start_seconds + t;
    // UTC for 'z', local time for other kinds. At 02:00 UTC with an offset of -5 hours, local is
    // 7200 - 18000 = -10800; adding 86400 below gives 75600, or 21:00.
    const double local = kind == 'z' ? utc : utc + options_.utc_offset * 3600;
    return forms::ddhhmm(options_.day, local < 0 ? local + 86400 : local);
}

char TrafficGenerator::take_number(int s) {
    static constexpr std::string_view kNumbers = "123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    char& n = stations_[static_cast<std::size_t>(s)].next_number;
    const auto at = kNumbers.find(n);
    const char out = at == std::string_view::npos ? '1' : n;
    n = kNumbers[(at == std::string_view::npos ? 0 : at + 1) % kNumbers.size()];
    return out;
}

// Puts the station on its ellipse at angle phase + omega * t and derives course and speed from the
// same motion, so they agree with the position. With radii of 5, omega 0.002 and angle 0 it is 5
// miles east of its centre, moving north at 0.01 miles a second: 36 mph, 31 knots, course 360.
void TrafficGenerator::position_at(const Station& st, double t, double& lat, double& lon,
                                   int& course, int& knots) const {
    const double a = st.phase + st.omega * t;
    const double x = st.radius_x * std::cos(a), y = st.radius_y * std::sin(a);
    lat = st.lat + y / kMilesPerDegree;
    lon = st.lon - x / (kMilesPerDegree * std::cos(st.lat * kPi / 180));
    const double vx = -st.radius_x * std::sin(a) * st.omega;  // miles per second east
    const double vy = st.radius_y * std::cos(a) * st.omega;   // north
    const double c = std::fmod(std::atan2(vx, vy) * 180 / kPi + 360, 360);
    // Rounding can give 360, so the remainder is taken first; north is then reported as 360, never
    // 0.
    course = whole(c) % 360;
    if (course == 0) course = 360;
    knots = whole(std::hypot(vx, vy) * 3600 / kMphPerKnot);
}

GeneratedPacket TrafficGenerator::report(int s, double t) {
    const Station& st = stations_[static_cast<std::size_t>(s)];
    GeneratedPacket p;
    p.time = t;
    p.name = st.call;
    double lat = st.lat, lon = st.lon;
    int course = 360, knots = 0;
    const bool moving = st.omega != 0;
    if (moving) position_at(st, t, lat, lon, course, knots);
    const double utc = options_.start_seconds + t;
    // Records the position beside the text. Kinds written with position_text get the quantized
    // value; the grid and NMEA kinds keep the unrounded one.
    auto located = [&](PacketKind kind, bool quantized) {
        p.kind = kind;
        p.has_position = true;
        p.lat = quantized ? forms::quantize(lat) : lat;
        p.lon = quantized ? forms::quantize(lon) : lon;
    };
    const std::string pos = forms::position_text(lat, lon, st.symbol);
    const std::string time = std::string(1, st.stamp) + stamp(st.stamp, t) + "/";
    switch (st.role) {
        case Role::Digi:
            if (rng_.chance(0.5)) {
                p.kind = PacketKind::Id;
                p.line = header(s, "ID") + st.call + "/R RELAY/D WIDE/N";
            } else {
                located(PacketKind::Fixed, true);
                p.line = header(s, "BEACON") + "!" + pos + st.comment;
            }
            break;
        case Role::Fixed:
            if (!st.object.empty() && rng_.chance(0.3)) return object_packet(s, t);
            if (rng_.chance(0.12)) {
                p.kind = PacketKind::Status;
                p.line = header(s, "BEACON") + pick(rng_, kStatusTexts);
            } else if (st.stamp == 'e') {
                located(PacketKind::FixedEmbedded, true);
                p.line = header(s, "TEKO") + st.comment + " !" + pos;
            } else {
                located(PacketKind::Fixed, true);
                p.line = header(s, "TEKO") + "!" + pos + st.comment;
            }
            break;
        case Role::Mobile:
            located(PacketKind::Mobile, true);
            p.line = header(s, "TEKO") + time + pos + forms::three(course) + "/" +
                     forms::three(knots) + "/" + st.comment;
            break;
        case Role::Weather: {
            located(PacketKind::Weather, true);
            const double hours = utc / 3600;
            int wind_dir = whole(std::fmod(250 + 40 * std::sin(hours) + 360, 360));
            if (wind_dir == 0) wind_dir = 360;
            const int wind = whole(8 + 6 * std::sin(hours * 1.7 + s));
            // A daily wave between 33 and 57, lowest at 03:00 UTC and highest at 15:00.
            const int temp = whole(45 + 12 * std::sin((hours - 9) * kPi / 12));
            p.line = header(s, "TEKO") + time + pos + forms::three(wind_dir) + "/" +
                     forms::three(wind) + "/T" + forms::three(temp) + "/R" + forms::three(0) + "/" +
                     st.comment;
            break;
        }
        case Role::Df: {
            located(PacketKind::Df, true);
            // The error of up to 4 degrees makes bearings from several stations cross near the
            // point instead of exactly on it.
            const int brg = whole(bearing_deg(lat, lon, fox_lat_, fox_lon_) + rng_.uniform(-4, 4));
            const int hits = 1 + rng_.below(9), quality = 3 + rng_.below(6);
            p.line = header(s, "TEKO") + time + pos + "000/000/" +
                     forms::three(brg <= 0 ? brg + 360 : brg) + "/" + std::to_string(hits) + "0" +
                     std::to_string(quality) + "/" + st.comment;
            break;
        }
        case Role::Grid6:
        case Role::Grid4: {
            const bool six = st.role == Role::Grid6;
            located(six ? PacketKind::Grid6 : PacketKind::Grid4, false);
            p.line = header(s, "TEKO") + "[" + forms::grid_locator(lat, lon, six ? 6 : 4) + "]" +
                     st.comment;
            break;
        }
        case Role::Gga:
        case Role::GgaBody: {
            const bool body = st.role == Role::GgaBody;
            located(body ? PacketKind::GgaBody : PacketKind::Gga, false);
            char alt[16];
            std::snprintf(alt, sizeof alt, "%.1f", 60 + 20 * std::sin(t / 300));
            const std::string fields = forms::hhmmss(utc) + "," + forms::nmea_lat(lat) + "," +
                                       forms::nmea_lon(lon) + (body ? ",1,05,1.5," : ",1,08,0.9,") +
                                       alt + ",M,-34.0,M,,";
            // Both roles share the fields above; Gga wraps them in a named sentence, while GgaBody
            // sends them bare.
            p.line = header(s, "TEKO") + (body ? fields : forms::nmea_sentence("GPGGA," + fields));
            break;
        }
        case Role::Rmc:
            located(PacketKind::Rmc, false);
            // The remainder writes north, 360 in course, as 000.0. The day is the first two
            // characters of the ddhhmm stamp.
            p.line = header(s, "TEKO") +
                     forms::nmea_sentence("GPRMC," + forms::hhmmss(utc) + ",A," +
                                          forms::nmea_lat(lat) + "," + forms::nmea_lon(lon) + "," +
                                          fixed1(knots) + "," + fixed1(course % 360) + "," +
                                          stamp('z', t).substr(0, 2) + "1226,,");
            break;
        case Role::Gll:
            // This sentence has no speed or course; follow_ups sends them in a second packet.
            located(PacketKind::Gll, false);
            p.line = header(s, "TEKO") +
                     forms::nmea_sentence("GPGLL," + forms::nmea_lat(lat) + "," +
                                          forms::nmea_lon(lon) + "," + forms::hhmmss(utc) + ",A");
            break;
    }
    return p;
}

namespace {

// The same line as heard again through one more digipeater.
std::optional<std::string> through_second_digi(const std::string& line) {
    // A path ",RELAY*" becomes ",RELAY*,WIDE*", while a path ending in an unused ",WIDE" only gets
    // the asterisk. A comma after the colon belongs to the text, so such a line has no path and
    // yields no copy: a packet heard direct is not repeated.
    const auto gt = line.find('>');
    const auto colon = line.find(':', gt == std::string::npos ? 0 : gt);
    const auto comma = line.find(',', gt == std::string::npos ? 0 : gt);
    if (gt == std::string::npos || colon == std::string::npos || comma == std::string::npos ||
        comma > colon) {
        return std::nullopt;
    }
    const std::string path = line.substr(comma, colon - comma);
    std::string more =
        path.size() >= 5 && path.substr(path.size() - 5) == ",WIDE" ? path + "*" : path + ",WIDE*";
    return line.substr(0, comma) + more + line.substr(colon);
}

}  // namespace

// Runs after each station report and queues what it brings about: the GPVTG companion of a GLL
// sentence, or for 8% of the non-NMEA packets a second copy if they have a path.
void TrafficGenerator::follow_ups(const GeneratedPacket& p, int s) {
    const Station& st = stations_[static_cast<std::size_t>(s)];
    if (p.kind == PacketKind::Gll) {
        double lat = 0, lon = 0;
        int course = 0, knots = 0;
        position_at(st, p.time, lat, lon, course, knots);
        GeneratedPacket v;
        v.time = p.time + 0.4;
        v.kind = PacketKind::Vtg;
        v.name = st.call;
        // The true course is followed by the magnetic one. Adding 349 modulo 360 takes off 11
        // degrees, so 90 is followed by 079.0. Speed is given in knots and, times 1.852, in
        // kilometres per hour.
        v.line = header(s, "TEKO") +
                 forms::nmea_sentence("GPVTG," + fixed1(course % 360) + ",T," +
                                      fixed1(std::fmod(course + 349, 360)) + ",M," + fixed1(knots) +
                                      ",N," + fixed1(knots * 1.852) + ",K");
        prepare(std::move(v));
        return;
    }
    const bool nmea =
        p.kind == PacketKind::Gga || p.kind == PacketKind::GgaBody || p.kind == PacketKind::Rmc;
    if (nmea || !rng_.chance(0.08)) return;
    if (auto again = through_second_digi(p.line)) {
        GeneratedPacket d = p;
        d.time = p.time + rng_.uniform(1, 3);
        d.line = std::move(*again);
        d.duplicate = true;
        prepare(std::move(d));
    }
}

GeneratedPacket TrafficGenerator::object_packet(int s, double t) {
    const Station& st = stations_[static_cast<std::size_t>(s)];
    // Callers pass only stations that have an object, whose name was taken from kObjects, so the
    // search finds an entry; kind is used below without a test for end().
    const auto kind = std::find_if(kObjects.begin(), kObjects.end(),
                                   [&](const ObjectKind& o) { return st.object == o.name; });
    GeneratedPacket p;
    p.time = t;
    p.kind = PacketKind::Object;
    p.name = st.object;
    p.has_position = true;
    p.lat = forms::quantize(st.object_lat);
    p.lon = forms::quantize(st.object_lon);
    p.line = header(s, "TEKO") + text::pad(st.object, 9) + "*" + stamp('@', t) + "/" +
             forms::position_text(st.object_lat, st.object_lon, kind->symbol) + kind->comment;
    return p;
}

// A number is appended as "{5" and asks for an acknowledgement. Acks are built with an empty
// number, so they are not acknowledged in turn.
GeneratedPacket TrafficGenerator::message_packet(int from, std::string_view to,
                                                 std::string_view body, std::string_view number,
                                                 double t) {
    GeneratedPacket p;
    p.time = t;
    p.kind = PacketKind::Message;
    p.name = stations_[static_cast<std::size_t>(from)].call;
    std::string textual(body);
    if (!number.empty()) textual += "{" + std::string(number);
    p.line = header(from, "TEKO") + message_info(to, textual);
    return p;
}

// Each case damages a line in one way and records the matching tag in expected_tag. Headers are
// written by hand where they must come out wrong.
GeneratedPacket TrafficGenerator::malformed_packet(double t) {
    const int s = rng_.below(static_cast<int>(stations_.size()));
    const std::string call = stations_[static_cast<std::size_t>(s)].call;
    GeneratedPacket p;
    p.time = t;
    p.kind = PacketKind::Malformed;
    p.name = call;
    switch (rng_.below(5)) {
        case 0:  // a source call cut to two characters
            p.line = call.substr(0, 2) + ">TEKO:!" + forms::position_text(39, 76.5, '-');
            p.expected_tag = "No>:";
            break;
        case 1:  // a source call run into the next field
            p.line = text::pad(call + "XYZABCDEF", 10) + ">TEKO:>on the air";
            p.expected_tag = "No>:";
            break;
        case 2:  // the header's ">" lost
            p.line = call + " TEKO !" + forms::position_text(39, 76.5, '-');
            p.expected_tag = "No>:";
            break;
        case 3:  // two packets run together
            p.line = header(s, "TEKO") + std::string(130, '=') + " garbled";
            p.expected_tag = "Long";
            break;
        default:  // an information field cut short
            p.line = call + ">TEKO:!3";
            p.expected_tag = "Hdr?";
            break;
    }
    return p;
}

GeneratedPacket TrafficGenerator::misc_packet(double t) {
    const int n = static_cast<int>(stations_.size());
    const int a = rng_.below(n);
    if (rng_.chance(options_.malformed_share)) return malformed_packet(t);
    const double r = rng_.uniform();
    GeneratedPacket p;
    p.time = t;
    p.name = stations_[static_cast<std::size_t>(a)].call;
    if (r < 0.25 && n >= 2) {  // two other stations talk
        // The offset runs from 1 to n - 1, so b is never a: with n = 5, a = 3 and a draw of 1, b
        // is 5 % 5 = 0.
        const int b = (a + 1 + rng_.below(n - 1)) % n;
        const std::string number(1, take_number(a));
        p = message_packet(a, stations_[static_cast<std::size_t>(b)].call,
                           pick(rng_, kMessageTexts), number, t);
        const std::string ack_to = stations_[static_cast<std::size_t>(a)].call;
        double when = t + rng_.uniform(5, 15);
        if (rng_.chance(0.2)) {  // the ack got lost: the sender tries again
            GeneratedPacket again = p;
            again.time = t + rng_.uniform(60, 90);
            again.duplicate = true;
            when = again.time + rng_.uniform(5, 15);
            prepare(std::move(again));
        }
        GeneratedPacket ack = message_packet(b, ack_to, "ack" + number, "", when);
        ack.kind = PacketKind::Ack;
        prepare(std::move(ack));
        return p;
    }
    if (r < 0.37 && pending_.size() < kMaxPending) {  // a message to the operator
        const std::string number(1, take_number(a));
        p = message_packet(a, station_call_, pick(rng_, kMessageTexts), number, t);
        const std::uint64_t id = ++order_;
        // Tries start at 1 because p itself goes out now. Only the repeat is queued; if the
        // operator acknowledges before it is due, pop_due discards it.
        pending_[id] = Pending{a, number, 1};
        GeneratedPacket again = p;
        again.time = t + rng_.uniform(60, 90);
        again.duplicate = true;
        prepare(std::move(again), id);
        return p;
    }
    if (r < 0.4) {
        p.kind = PacketKind::Query;
        p.line = header(a, "TEKO") + "?TEKO?";
        // Aims at about four answers on a large channel: with n = 20 the share is 0.2, and below
        // 10 stations it is held at 0.4. The asking station is left out.
        answer_query(t, std::min(0.4, 4.0 / n), a);
        return p;
    }
    if (r < 0.6) {
        for (int k = 0; k < n; ++k) {
            const int o = (a + k) % n;
            if (!stations_[static_cast<std::size_t>(o)].object.empty()) return object_packet(o, t);
        }
    }
    if (r < 0.72) {
        p.kind = PacketKind::Other;
        p.line = header(a, "NODES") + "NODE " + p.name.substr(0, p.name.find('-')) + "-7 up";
        p.expected_tag = "To?:";
        return p;
    }
    p.kind = PacketKind::Status;
    p.line = header(a, "BEACON") + pick(rng_, kStatusTexts);
    return p;
}

void TrafficGenerator::answer_query(double t, double share, int except) {
    // A query can add an event for each station, so repeated queries could grow the queue without
    // bound; past this size they go unanswered.
    if (queue_.size() > 100000) return;
    for (std::size_t i = 0; i < stations_.size(); ++i) {
        if (static_cast<int>(i) == except || !rng_.chance(share)) continue;
        Event e;
        // Answers are spread over a minute, and extra keeps them from disturbing the regular
        // schedule.
        e.time = t + rng_.uniform(10, 70);
        e.order = ++order_;
        e.station = static_cast<int>(i);
        e.extra = true;
        queue_.push(std::move(e));
    }
}

int TrafficGenerator::station_index(std::string_view call) const {
    const std::string c = text::upper(call);
    for (std::size_t i = 0; i < stations_.size(); ++i) {
        if (stations_[i].call == c) return static_cast<int>(i);
    }
    return -1;
}

void TrafficGenerator::station_sent(const Frame& frame, double t) {
    // Taken from each frame, so later messages and acknowledgements go to the call the operator
    // uses now.
    station_call_ = text::upper(frame.source);
    if (!frame.path.empty()) {  // the first digipeater repeats it, and the station hears itself
        Frame echo = frame;
        echo.path[0] += "*";
        GeneratedPacket p;
        p.time = t + 1.0;
        p.kind = PacketKind::OwnEcho;
        p.name = station_call_;
        p.line = monitor_line(echo);
        p.expected_tag = "My:";
        prepare(std::move(p));
    }
    if (text::upper(text::left(frame.info, 6)) == "?TEKO?") answer_query(t, 0.8, -1);
    const auto m = parse_message(frame.info);
    if (!m) return;
    const int to = station_index(m->addressee);
    if (to < 0) return;
    const std::string verb = text::upper(text::left(m->text, 3));
    if (verb == "ACK" || verb == "REJ") {
        const std::string number = text::mid(m->text, 4, 1);
        // Station and number must both match, as two stations can have the same number
        // outstanding. The queued repeat stays in the queue; pop_due drops it when it finds no
        // entry.
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->second.station == to && it->second.number == number) {
                pending_.erase(it);
                break;
            }
        }
        return;
    }
    if (!m->number.empty()) {
        GeneratedPacket ack =
            message_packet(to, station_call_, "ack" + m->number, "", t + rng_.uniform(3, 8));
        ack.kind = PacketKind::Ack;
        prepare(std::move(ack));
    }
    if (rng_.chance(0.3) && pending_.size() < kMaxPending) {
        const std::string number(1, take_number(to));
        GeneratedPacket reply = message_packet(to, station_call_, pick(rng_, kReplyTexts), number,
                                               t + rng_.uniform(20, 40));
        const std::uint64_t id = ++order_;
        // Tries start at 0 because the first sending is itself queued under id and counted by
        // pop_due. Its delay of 20 to 40 seconds puts it after the ack, sent at 3 to 8.
        pending_[id] = Pending{to, number, 0};
        prepare(std::move(reply), id);
    }
}

}  // namespace sim
