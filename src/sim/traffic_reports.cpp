// The packets the generated stations send: their reports in every form,
// objects, the follow-ups (VTG, duplicates) and the malformed lines.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "base/text.h"
#include "sim/traffic_forms.h"
#include "sim/traffic_generator.h"
#include "sim/traffic_texts.h"

namespace sim {

using namespace traffic;

// Turns a station and a time into the line it sends, together with what a decoder should read from
// it. pop_due calls report and hands the result to follow_ups, which may queue a second packet;
// misc_packet asks for the object, message and malformed lines of the other traffic. A moving
// station's place and course are worked out from the time alone, with nothing stored, so report
// and follow_ups agree when they ask for the same moment. Courses run from 1 to 360, with 360 for
// north.
void TrafficGenerator::position_at(const Station& st, double t, double& lat, double& lon,
                                   int& course, int& knots) const {
    const double a = st.phase + st.omega * t;
    const double x = st.radius_x * std::cos(a), y = st.radius_y * std::sin(a);
    lat = st.lat + y / kMilesPerDegree;
    lon = st.lon - x / (kMilesPerDegree * std::cos(st.lat * kPi / 180));
    const double vx = -st.radius_x * std::sin(a) * st.omega;  // miles per second east
    const double vy = st.radius_y * std::cos(a) * st.omega;   // north
    // East before north in atan2 gives a compass angle, clockwise from north. Due west comes out
    // as -90, and the added 360 makes it 270.
    const double c = std::fmod(std::atan2(vx, vy) * 180 / kPi + 360, 360);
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
    const double utc = report_seconds(t);
    // Records the position the line stands for. Text cut to hundredths of a minute gets the
    // quantized value: 39.1234 is 39 degrees 7.404 minutes and counts as 39 degrees 7.40. NMEA and
    // grid reports keep the exact value. lat and lon are captured by reference, after position_at
    // has moved them.
    auto located = [&](PacketKind kind, bool quantized) {
        p.kind = kind;
        p.has_position = true;
        p.lat = quantized ? forms::quantize(lat) : lat;
        p.lon = quantized ? forms::quantize(lon) : lon;
    };
    const std::string pos = forms::position_text(lat, lon, st.symbol);
    // Such as "z221200/" or "@220700/" for the same moment with the default options. Fixed
    // stations hold '!' or 'e' in stamp, which choose the form of their report, and they do not
    // send this string.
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
            // The direction swings between 210 and 290 and the speed below between 2 and 14; the
            // station index shifts the speed's phase so that stations differ.
            int wind_dir = whole(std::fmod(250 + 40 * std::sin(hours) + 360, 360));
            if (wind_dir == 0) wind_dir = 360;
            const int wind = whole(8 + 6 * std::sin(hours * 1.7 + s));
            // A daily curve from 33 at 3:00 to 57 at 15:00, by the hour in utc.
            const int temp = whole(45 + 12 * std::sin((hours - 9) * kPi / 12));
            p.line = header(s, "TEKO") + time + pos + forms::three(wind_dir) + "/" +
                     forms::three(wind) + "/T" + forms::three(temp) + "/R" + forms::three(0) + "/" +
                     st.comment;
            break;
        }
        case Role::Df: {
            located(PacketKind::Df, true);
            // The bearing to the hidden transmitter with an error of up to 4 degrees. A result of
            // 0 or less has 360 added when written, so -2 becomes 358.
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
            // p keeps the exact spot although the text names just a square, so a comparison has to
            // allow for the square's size.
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
            p.line = header(s, "TEKO") + (body ? fields : forms::nmea_sentence("GPGGA," + fields));
            break;
        }
        case Role::Rmc:
            located(PacketKind::Rmc, false);
            // The modulo turns north from 360 into 0 for this sentence. The day in the date is the
            // first two characters of the UTC stamp: "221200" gives 22.
            p.line = header(s, "TEKO") +
                     forms::nmea_sentence("GPRMC," + forms::hhmmss(utc) + ",A," +
                                          forms::nmea_lat(lat) + "," + forms::nmea_lon(lon) + "," +
                                          fixed1(knots) + "," + fixed1(course % 360) + "," +
                                          stamp('z', t).substr(0, 2) + "1226,,");
            break;
        case Role::Gll:
            // This sentence has no course or speed; follow_ups sends them in a VTG sentence.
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
    const auto gt = line.find('>');
    const auto colon = line.find(':', gt == std::string::npos ? 0 : gt);
    const auto comma = line.find(',', gt == std::string::npos ? 0 : gt);
    // A comma beyond the colon belongs to the information field. Such a packet has no path, was
    // heard direct and gets no second copy.
    if (gt == std::string::npos || colon == std::string::npos || comma == std::string::npos ||
        comma > colon) {
        return std::nullopt;
    }
    const std::string path = line.substr(comma, colon - comma);
    // "A>TEKO,B*,WIDE:" becomes "A>TEKO,B*,WIDE*:" by using up the open hop, while a path of ",B*"
    // grows to ",B*,WIDE*".
    std::string more =
        path.size() >= 5 && path.substr(path.size() - 5) == ",WIDE" ? path + "*" : path + ",WIDE*";
    return line.substr(0, comma) + more + line.substr(colon);
}

}  // namespace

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
        // The M field is the course less 11 degrees; adding 349 instead keeps the sum positive, so
        // 5 gives 354. Knots times 1.852 are km/h.
        v.line = header(s, "TEKO") +
                 forms::nmea_sentence("GPVTG," + fixed1(course % 360) + ",T," +
                                      fixed1(std::fmod(course + 349, 360)) + ",M," + fixed1(knots) +
                                      ",N," + fixed1(knots * 1.852) + ",K");
        prepare(std::move(v));
        return;
    }
    const bool nmea =
        p.kind == PacketKind::Gga || p.kind == PacketKind::GgaBody || p.kind == PacketKind::Rmc;
    // NMEA reports are not repeated, and no draw is made for them. About 8% of the others try for
    // a second copy.
    if (nmea || !rng_.chance(0.08)) return;
    if (auto again = through_second_digi(p.line)) {
        GeneratedPacket d = p;
        d.time = p.time + rng_.uniform(1, 3);
        d.line = std::move(*again);
        d.duplicate = true;
        prepare(std::move(d));
    }
}

// The station must have an object whose name is in kObjects, because kind is dereferenced. Callers
// test st.object first, and make_stations copies the name from that table.
GeneratedPacket TrafficGenerator::object_packet(int s, double t) {
    const Station& st = stations_[static_cast<std::size_t>(s)];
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

GeneratedPacket TrafficGenerator::message_packet(int from, std::string_view to,
                                                 std::string_view body, std::string_view number,
                                                 double t, bool todays) {
    GeneratedPacket p;
    p.time = t;
    p.kind = PacketKind::Message;
    p.name = stations_[static_cast<std::size_t>(from)].call;
    std::string textual(body);
    // Text "hi" with number 7 becomes "hi{7". An empty number leaves the brace out, so an
    // acknowledgement does not ask for one itself.
    if (!number.empty()) textual += "{" + std::string(number);
    p.line = header(from, "TEKO") + (todays ? ":" : "") + message_info(to, textual);
    return p;
}

// One draw in five goes to each fault, which sets the tag expected for it. has_position stays
// false even where the text holds a position.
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
            // The header is well formed here; the 138 characters after it make the fault.
            p.line = header(s, "TEKO") + std::string(130, '=') + " garbled";
            p.expected_tag = "Long";
            break;
        default:  // an information field cut short
            // A full position text has 19 characters; this one stops after its first.
            p.line = call + ">TEKO:!3";
            p.expected_tag = "Hdr?";
            break;
    }
    return p;
}

}  // namespace sim
