/*
 * Runs the seeded traffic generator and reads its lines back, comparing them with what each
 * GeneratedPacket says about itself: kind, time, name, position and the tag expected on rejection.
 * Simulated time moves only as packets are taken, so the tests that answer or query run the
 * generator up to a moment, pass in the operator's frame with station_sent at that moment, and
 * look for the reaction in the packets that follow. The last test runs the generator as a serial
 * port on a fake clock.
 */
#include "sim/traffic_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>

#include "base/text.h"
#include "platform/clock.h"
#include "sim/sim_serial_port.h"
#include "sim/traffic_forms.h"

namespace {

using sim::GeneratedPacket;
using sim::GeneratorOptions;
using sim::PacketKind;
using sim::TrafficGenerator;

// Starts a new generator on each call, so nothing carries over between calls and equal options
// have to give equal packets.
std::vector<GeneratedPacket> generate(GeneratorOptions options, int count) {
    TrafficGenerator gen(options);
    std::vector<GeneratedPacket> out;
    for (int i = 0; i < count; ++i) out.push_back(gen.next_packet());
    return out;
}

// The options most tests share. The fixed seed makes their counts repeatable, and a tenth of
// malformed lines lets a few thousand packets cover the rejects. The centre is left at its
// default, which the position test expects at 39.0 north and 76.5 west; changing stations or
// centre means changing those checks too.
GeneratorOptions busy() {
    GeneratorOptions o;
    o.seed = 7;
    o.stations = 24;
    o.rate = 30;
    o.malformed_share = 0.1;
    return o;
}

// Looks for the colon only after the first '>'. Without a '>' the search starts past the end and
// finds nothing, so a line with no usable header gives an empty text.
std::string info_of(const std::string& line) {
    const auto colon = line.find(':', line.find('>'));
    return colon == std::string::npos ? std::string() : line.substr(colon + 1);
}

TEST(TrafficGenerator, TheSameSeedGivesTheSameTraffic) {
    const auto a = generate(busy(), 500);
    const auto b = generate(busy(), 500);
    GeneratorOptions other = busy();
    other.seed = 8;
    const auto c = generate(other, 500);
    int same_as_other = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].line, b[i].line) << i;
        EXPECT_EQ(a[i].time, b[i].time) << i;
        same_as_other += a[i].line == c[i].line;
    }
    // Two seeds may agree on a line by chance, so a few matches are allowed, but not a sequence
    // that repeats.
    EXPECT_LT(same_as_other, 10);
    for (std::size_t i = 1; i < a.size(); ++i) EXPECT_LE(a[i - 1].time, a[i].time) << i;
}

TEST(TrafficGenerator, SendsEveryFormOnTheChannel) {
    std::map<PacketKind, int> kinds;
    std::set<std::string> sources;
    bool duplicate = false;
    for (const auto& p : generate(busy(), 3000)) {
        ++kinds[p.kind];
        duplicate |= p.duplicate;
        // A malformed line may have no proper sender, so it is left out. The others together must
        // come from exactly the 24 stations that busy() asks for.
        if (p.kind != PacketKind::Malformed) sources.insert(p.line.substr(0, p.line.find('>')));
    }
    for (auto k : {PacketKind::Fixed,   PacketKind::FixedEmbedded, PacketKind::Mobile,
                   PacketKind::Object,  PacketKind::Weather,       PacketKind::Df,
                   PacketKind::Grid6,   PacketKind::Grid4,         PacketKind::Gga,
                   PacketKind::GgaBody, PacketKind::Rmc,           PacketKind::Gll,
                   PacketKind::Vtg,     PacketKind::Status,        PacketKind::Id,
                   PacketKind::Query,   PacketKind::Message,       PacketKind::Ack,
                   PacketKind::Other,   PacketKind::Malformed}) {
        EXPECT_GT(kinds[k], 0) << "kind " << static_cast<int>(k);
    }
    EXPECT_TRUE(duplicate);
    EXPECT_EQ(sources.size(), 24u);
}

TEST(TrafficGenerator, MonitorLinesHaveThePlainHeaderForm) {
    for (const auto& p : generate(busy(), 2000)) {
        if (p.kind == PacketKind::Malformed) continue;
        const auto frame = sim::parse_monitor_line(p.line);
        ASSERT_TRUE(frame) << p.line;
        EXPECT_GE(frame->source.size(), 3u) << p.line;
        // Six characters of call, a dash and a two-digit SSID make nine, the longest sender
        // allowed.
        EXPECT_LE(frame->source.size(), 9u) << p.line;
        EXPECT_LE(p.line.size(), 128u) << p.line;
        EXPECT_GE(frame->info.size(), 3u) << p.line;
        // A digipeater that repeated the packet is marked, and none that
        // repeated it follows one that did not.
        bool unrepeated_seen = false;
        for (const auto& d : frame->path) {
            const bool repeated = d.back() == '*';
            // "A*,B" passes, since A has repeated the packet and B has not yet; "A,B*" fails,
            // since B cannot have it repeated before A.
            EXPECT_FALSE(repeated && unrepeated_seen) << p.line;
            unrepeated_seen |= !repeated;
            EXPECT_TRUE(sim::valid_call(repeated ? d.substr(0, d.size() - 1) : d)) << p.line;
        }
        for (char c : p.line) EXPECT_GE(static_cast<unsigned char>(c), 32) << p.line;
    }
}

// --- Reading positions back ------------------------------------------------

struct LatLon {
    // Degrees, with north and west positive, as in the generator's own packets.
    double lat = 0, lon = 0;
};

// DDMM.mmN/DDDMM.mmW as the station reads a position text.
LatLon read_position_text(std::string_view t) {
    // Works by fixed columns and needs at least 18 characters. In 3903.50N/07630.25W the latitude
    // is 39 + 3.50/60 = 39.0583, the longitude starts at column 9 and is 76 + 30.25/60 = 76.5042,
    // and columns 7 and 17 hold the letters that set the signs.
    LatLon r;
    r.lat = text::val(t.substr(0, 2)) + text::val(t.substr(2, 5)) / 60.0;
    if (t[7] == 'S') r.lat = -r.lat;
    r.lon = text::val(t.substr(9, 3)) + text::val(t.substr(12, 5)) / 60.0;
    if (t[17] == 'E') r.lon = -r.lon;
    return r;
}

// Empty fields are kept, so "a,,b" gives three and later fields keep their numbers. An empty text
// gives one empty field.
std::vector<std::string> fields(std::string_view s) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == ',') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// An NMEA position as the station cuts it: 7 characters of latitude, 8 of longitude.
LatLon read_nmea(const std::vector<std::string>& f, std::size_t at) {
    // Cuts and does not round: 3903.5000 becomes 3903.50 and 07630.2500 becomes 07630.25. The "x"
    // fills the place of the symbol that follows a position in the other forms.
    const std::string t =
        text::left(f[at], 7) + f[at + 1] + "/" + text::left(f[at + 2], 8) + f[at + 3] + "x";
    return read_position_text(t);
}

LatLon read_back(const GeneratedPacket& p) {
    const std::string info = info_of(p.line);
    switch (p.kind) {
        case PacketKind::Fixed:
        case PacketKind::FixedEmbedded:
            // Searching for the '!' covers both a report that begins with it and one that has it
            // further inside.
            return read_position_text(info.substr(info.find('!') + 1, 19));
        case PacketKind::Object:
            // Nine characters of name, the '*', six digits of time and a slash come to 17 before
            // the position.
            return read_position_text(info.substr(17, 19));
        case PacketKind::Gga:
        case PacketKind::Rmc:
            // Field 0 is the sentence name and field 1 the time. RMC has a status field before the
            // latitude, which moves it from 2 to 3.
            return read_nmea(fields(info), p.kind == PacketKind::Gga ? 2 : 3);
        case PacketKind::GgaBody:
            // This form lacks the sentence name, so the time is field 0 and the latitude field 1.
            return read_nmea(fields(info), 1);
        case PacketKind::Gll:
            return read_nmea(fields(info), 1);
        default:  // the time-stamped forms
            // One marker character, six digits and a slash make the 8 columns skipped here.
            return read_position_text(info.substr(8, 19));
    }
}

TEST(TrafficGenerator, EveryPositionReadsBackWithinTheResolutionOfItsForm) {
    int checked = 0;
    for (const auto& p : generate(busy(), 3000)) {
        if (!p.has_position) continue;
        ++checked;
        // Texts are cut to hundredths, not rounded, so the error can come close to a whole
        // hundredth instead of half of one. The 1e-7 is for floating-point error.
        const double hundredth = 0.01 / 60 + 1e-7;  // one hundredth of a minute
        // A locator names an area and not a point, so the true position is checked to lie inside
        // the square. West is positive: the west edge has the larger longitude, and the square
        // reaches down from it. South and west edges belong to the square, north and east ones to
        // its neighbours.
        if (p.kind == PacketKind::Grid6 || p.kind == PacketKind::Grid4) {
            const std::string info = info_of(p.line);
            const auto square = sim::forms::grid_square(info.substr(1, info.find(']') - 1));
            EXPECT_GE(p.lat, square.south) << p.line;
            EXPECT_LT(p.lat, square.south + square.height) << p.line;
            EXPECT_LE(p.lon, square.west) << p.line;
            EXPECT_GT(p.lon, square.west - square.width) << p.line;
            continue;
        }
        const LatLon r = read_back(p);
        EXPECT_NEAR(r.lat, p.lat, hundredth) << p.line;
        EXPECT_NEAR(r.lon, p.lon, hundredth) << p.line;
        // Everything stays around the centre.
        EXPECT_NEAR(p.lat, 39.0, 0.6) << p.line;
        EXPECT_NEAR(p.lon, 76.5, 0.8) << p.line;
    }
    EXPECT_GT(checked, 1000);
}

TEST(TrafficGenerator, MobilesMoveSmoothlyAtTheirReportedSpeed) {
    std::map<std::string, GeneratedPacket> last;
    int legs = 0;
    for (const auto& p : generate(busy(), 3000)) {
        // A duplicate is an earlier report heard again, so its position does not belong to its
        // time and would spoil the distances between reports.
        if (p.kind != PacketKind::Mobile || p.duplicate) continue;
        const std::string info = info_of(p.line);
        // The position ends at column 27; three digits of course, a slash at 30 and three digits
        // of speed follow.
        const double knots = text::val(info.substr(31, 3));
        EXPECT_EQ(info[30], '/') << p.line;
        EXPECT_GE(knots, 9) << p.line;
        EXPECT_LE(knots, 60) << p.line;
        auto it = last.find(p.name);
        if (it != last.end()) {
            const double dt = p.time - it->second.time;
            // 69.05 is the number of statute miles in a degree of latitude; a degree of longitude
            // is shorter by the cosine of the latitude. 60 knots are about 69 miles an hour, so
            // the limit of 70 just covers the fastest mobile. After 60 seconds it allows 70 / 60 +
            // 0.05 = 1.22 miles against the 1.15 such a mobile can cover.
            const double dy = (p.lat - it->second.lat) * 69.05;
            const double dx = (p.lon - it->second.lon) * 69.05 * std::cos(p.lat * M_PI / 180);
            // Along a curve, never further than the speed allows.
            EXPECT_LE(std::hypot(dx, dy), 70 * dt / 3600 + 0.05) << p.line;
            ++legs;
        }
        last[p.name] = p;
    }
    EXPECT_GT(legs, 50);
}

TEST(TrafficGenerator, MalformedLinesSayHowTheStationRejectsThem) {
    std::set<std::string> tags;
    for (const auto& p : generate(busy(), 3000)) {
        if (p.kind != PacketKind::Malformed && p.kind != PacketKind::Other) {
            EXPECT_EQ(p.expected_tag, "") << p.line;
            continue;
        }
        tags.insert(p.expected_tag);
        // The search starts at 3, so a '>' that comes too early does not count as the end of a
        // sender. One found from 3 to 9 would make the header acceptable and the tag wrong.
        const auto gt = p.line.find('>', 3);
        if (p.expected_tag == "No>:") {
            EXPECT_TRUE(gt == std::string::npos || gt < 3 || gt > 9) << p.line;
        } else if (p.expected_tag == "Long") {
            EXPECT_GT(p.line.size(), 128u) << p.line;
        } else if (p.expected_tag == "Hdr?") {
            // The counterpart of the well-formed lines, which have at least three characters after
            // the header.
            EXPECT_LT(info_of(p.line).size(), 3u) << p.line;
        } else {
            EXPECT_EQ(p.expected_tag, "To?:") << p.line;
        }
    }
    // Equality of the sets shows two things: each of the four tags occurs, and no packet of these
    // two kinds goes without a tag.
    EXPECT_EQ(tags, (std::set<std::string>{"No>:", "Long", "Hdr?", "To?:"}));
}

TEST(TrafficGenerator, RateAndStationCountAreOptions) {
    for (double rate : {2.0, 20.0, 300.0}) {
        GeneratorOptions o;
        o.rate = rate;
        o.stations = 40;
        TrafficGenerator gen(o);
        // Every station is heard within the first minutes, so that a new
        // station fills its tables quickly; the rate holds from then on.
        int count = 0;
        // Only the second and third hours count: 7200 seconds, which is where the 120 minutes of
        // the next line come from. At a rate of 2 that is about 240 packets, enough for a
        // tolerance of a quarter.
        for (double t = 0; t < 3 * 3600; t = gen.next_packet().time) count += t >= 3600;
        EXPECT_NEAR(count / 120.0, rate, rate * 0.25) << "rate " << rate;
    }
}

// --- The simulated stations answer the operator ----------------------------

sim::Frame from_operator(std::string info) {
    return sim::Frame{"N0CALL", "TEKO", {"RELAY"}, std::move(info)};
}

// Takes the packets up to and including time t and leaves the first later one in the generator.
// That keeps the generator at t, so a frame can be passed in at t and its answers still fall into
// traffic not yet taken.
std::vector<GeneratedPacket> until(TrafficGenerator& gen, double t) {
    std::vector<GeneratedPacket> out;
    while (gen.next_time() <= t) out.push_back(gen.next_packet());
    return out;
}

TEST(TrafficGenerator, AMessageToASimulatedStationIsAcknowledged) {
    TrafficGenerator gen(busy());
    const auto first = until(gen, 100);
    std::string call;
    for (const auto& p : first) {
        // The manner of answering follows from the name alone, so a suitable station can be picked
        // out of the traffic before anything is sent to it.
        if (p.kind == PacketKind::Mobile && sim::answer_of(p.name) == sim::Answer::Ack) {
            call = p.name;
        }
    }
    ASSERT_FALSE(call.empty());
    gen.station_sent(from_operator(sim::message_info(call, "Hello there{7")), 100);
    bool acked = false, echoed = false;
    for (const auto& p : until(gen, 110)) {
        // An rfind that may only match at 0 asks whether the line starts with the call. The
        // addressee is padded to nine characters, hence the three spaces after N0CALL.
        acked |= p.line.rfind(call + ">", 0) == 0 && info_of(p.line) == "N0CALL   :ack7";
        echoed |= p.kind == PacketKind::OwnEcho &&
                  p.line == "N0CALL>TEKO,RELAY*:" + sim::message_info(call, "Hello there{7");
    }
    EXPECT_TRUE(acked);
    EXPECT_TRUE(echoed) << "the digipeater repeats the station's own packet";
}

TEST(TrafficGenerator, EachStationAnswersInItsOwnManner) {
    struct Case {
        sim::Answer manner;
        const char* verb;
        double from, to;   // when the station's own answer comes, seconds after the line
        bool wrong_first;  // another station's ack comes before it
    } cases[] = {
        {sim::Answer::Ack, "ack", 3, 8, false},
        {sim::Answer::Reject, "rej", 3, 8, false},
        {sim::Answer::Late, "ack", 30, 60, false},
        {sim::Answer::WrongFirst, "ack", 10, 20, true},
    };
    for (const Case& c : cases) {
        // A new generator for each case, so that answers still pending from the case before cannot
        // be counted.
        TrafficGenerator gen(busy());
        std::string call;
        for (const auto& p : until(gen, 300)) {
            if (p.has_position && p.kind != PacketKind::Object &&
                sim::answer_of(p.name) == c.manner) {
                call = p.name;
            }
        }
        ASSERT_FALSE(call.empty()) << c.verb << c.from;
        gen.station_sent(from_operator(sim::message_info(call, "Are you there?{4")), 300);
        // Zero stands for "not heard". If no answer arrives within the time allowed, answered
        // stays 0 and fails the lower limit below.
        double answered = 0, wrong_at = 0;
        for (const auto& p : until(gen, 300 + c.to)) {
            // The text is the same whoever sends it; the sender at the start of the line tells the
            // station's own answer from another station's. For the latter the first one heard is
            // kept.
            if (info_of(p.line) != "N0CALL   :" + std::string(c.verb) + "4") continue;
            if (p.line.rfind(call + ">", 0) == 0) {
                answered = p.time;
            } else if (wrong_at == 0) {
                wrong_at = p.time;
            }
        }
        EXPECT_GE(answered, 300 + c.from) << call << " " << c.verb << " from " << c.from;
        EXPECT_LE(answered, 300 + c.to) << call << " " << c.verb << " from " << c.from;
        if (c.wrong_first) {
            EXPECT_GT(wrong_at, 300) << call;
            EXPECT_LT(wrong_at, answered) << call;
        }
    }
}

TEST(TrafficGenerator, AQueryMakesTheStationsReport) {
    GeneratorOptions o = busy();
    // At half a packet a minute, the configured rate alone would give less than one report in the
    // 65 seconds counted below.
    o.rate = 0.5;  // a quiet channel, so that the answers stand out
    TrafficGenerator gen(o);
    until(gen, 100);
    gen.station_sent(from_operator("?TEKO?"), 100);
    std::set<std::string> reporters;
    for (const auto& p : until(gen, 175)) {
        // Names go into a set, so a station reporting twice counts once. Reports in the first ten
        // seconds after the query are left out.
        if (p.has_position && p.time >= 110) reporters.insert(p.name);
    }
    EXPECT_GE(reporters.size(), 10u);
}

TEST(TrafficGenerator, MessagesToTheOperatorRepeatUntilAcknowledged) {
    GeneratorOptions o = busy();
    o.operator_call = "N0CALL";
    TrafficGenerator gen(o);
    struct Heard {
        double first = 0;
        int copies = 0;
    };
    std::map<std::string, Heard> heard;  // line -> when first heard, how often since
    std::string acked_line;
    double acked_at = 0;
    int repeated = 0;
    for (double t = 0; t < 3600;) {
        const GeneratedPacket p = gen.next_packet();
        t = p.time;
        const auto m = sim::parse_message(info_of(p.line));
        // Other traffic is skipped, including messages between simulated stations and message
        // texts that do not parse.
        if (p.kind != PacketKind::Message || !m || m->addressee != "N0CALL") continue;
        Heard& h = heard[p.line];
        // operator[] creates a record with no copies for a new line. The same line more than 600
        // seconds after its first hearing starts a new count, so the limit of four copies, the
        // first and three repeats, holds for one message at a time.
        if (h.copies == 0 || t - h.first > 600) h = Heard{t, 0};  // the same text again later
        ++h.copies;
        EXPECT_LE(h.copies, 4) << p.line;
        repeated += h.copies > 1;
        if (acked_line.empty()) {
            // The station acknowledges the first one it hears at once.
            acked_line = p.line;
            acked_at = t;
            // The ack carries the number of the message and goes back to its sender, at the time
            // of the packet just taken. From here on the line must not be heard again for the rest
            // of the hour.
            gen.station_sent(from_operator(sim::message_info(p.name, "ack" + m->number)), t);
        } else {
            EXPECT_NE(p.line, acked_line) << "repeated after its ack at " << acked_at;
        }
    }
    ASSERT_FALSE(acked_line.empty());
    EXPECT_GT(repeated, 0) << "unanswered messages are sent again";
}

TEST(TrafficForms, WritePositionsTheWayTheStationReadsThem) {
    namespace f = sim::forms;
    struct Case {
        double lat, lon;
        const char* text;  // the position text
        const char* nmea;  // NMEA latitude and longitude fields
    };
    const Case cases[] = {
        {39.0583334, 76.5041667, "3903.50N/07630.25W", "3903.5000,N,07630.2500,W"},
        {-0.5, -0.5, "0030.00S/00030.00E", "0030.0000,S,00030.0000,E"},
        {38.9999999, 77.9999999, "3859.99N/07759.99W", "3900.0000,N,07800.0000,W"},
        {48.1173, -11.5166667, "4807.03N/01131.00E", "4807.0380,N,01131.0000,E"},
    };
    // The two forms treat the last digits differently. 38.9999999 is 59.999994 minutes: the
    // position text cuts it to 3859.99, while the NMEA field rounds to four places and has to
    // carry into the degrees, giving 3900.0000 and not 3860.0000. Negative values are south and
    // east.
    for (const auto& c : cases) {
        EXPECT_EQ(f::lat_text(c.lat) + "/" + f::lon_text(c.lon), c.text) << c.text;
        EXPECT_EQ(f::nmea_lat(c.lat) + "," + f::nmea_lon(c.lon), c.nmea) << c.text;
    }
    // Counted from 180 west and 90 south: 103.4958 / 20 gives F and 129.0583 / 10 gives M; the
    // remainders give 1 and 9. The last pair divides the 2 by 1 degree square into 24 parts each
    // way, giving r and b.
    EXPECT_EQ(f::grid_locator(39.0583, 76.5042, 6), "FM19rb");
    EXPECT_EQ(f::grid_locator(38.9, 77.04, 6), "FM18lv");  // Washington
    EXPECT_EQ(f::grid_locator(39.0583, 76.5042, 4), "FM19");
    // The seconds may run past the end of the day: one day, one hour and two minutes after the
    // start of the 31st is 01:02 on the 1st.
    EXPECT_EQ(f::ddhhmm(31, 86400 + 3600 + 120), "010102");
    EXPECT_EQ(f::three(7), "007");
    // The sign takes one of the three places, so the width holds for negative numbers too.
    EXPECT_EQ(f::three(-5), "-05");
    EXPECT_EQ(f::nmea_sentence("GPGLL,4916.45,N,12311.12,W,225444,A"),
              "$GPGLL,4916.45,N,12311.12,W,225444,A*31");
}

}  // namespace

namespace {

// The generator behind sim:gen, on a clock that says 3 January 14:05: every
// time stamp it sends (positions with a time, objects, the fix times of its
// NMEA reports) is the clock's time when the line is sent, on any day.
TEST(TrafficGeneratorLive, ReportsCarryTheClocksTimeWhenSent) {
    FakeClock clock;
    clock.set(2027, 1, 3, 14 * 3600 + 5 * 60);
    // Called directly, this takes the text that follows "sim:" in the name given to
    // make_serial_port.
    auto port = make_sim_backend("gen,seed=5,stations=30,rate=120", &clock);
    ASSERT_EQ(port->open("9600,N,8,1,CS0,DS0,CD0", 2048), 0) << port->error_detail();
    // The marker is one character, or nine of an object's name and a '*'. The six digits of day,
    // hour and minute are captured; the NMEA pattern captures only hour and minute, as the clock
    // text has no seconds.
    const std::regex stamped(R"(:(?:[@z]|.{9}\*)(\d{6})/)");
    const std::regex nmea_time(R"(\$GP(?:RMC|GGA),(\d{4})\d\d,)");
    int stamps = 0, fixes = 0;
    std::string pending;
    for (int step = 0; step < 600; ++step) {
        clock.advance(1.0f);
        // The time is taken after the clock has moved and before the port is polled, so it is the
        // time at which the lines of this poll come out. Steps of a second over ten minutes take
        // the stamps from 031405 to 031415.
        const std::string now = clock_ddhhmm(clock);
        pending += port->read(port->bytes_waiting());
        // A poll may end in the middle of a line; the rest stays in pending until its CR LF has
        // come.
        for (auto cr = pending.find("\r\n"); cr != std::string::npos; cr = pending.find("\r\n")) {
            const std::string line = pending.substr(0, cr);
            pending.erase(0, cr + 2);
            std::smatch m;
            if (std::regex_search(line, m, stamped)) {
                ++stamps;
                EXPECT_EQ(m[1], now) << line;
            } else if (std::regex_search(line, m, nmea_time)) {
                ++fixes;
                // Dropping the two digits of the day leaves the hour and minute that the fix time
                // is compared with.
                EXPECT_EQ(m[1], now.substr(2)) << line;
            }
        }
    }
    EXPECT_GT(stamps, 10);
    EXPECT_GT(fixes, 3);
}

}  // namespace
