// The generator's stations and its schedule: who is on the channel, when
// each is heard next, and how they answer the operator.
#include "sim/traffic_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "base/text.h"
#include "sim/traffic_forms.h"
#include "sim/traffic_texts.h"

namespace sim {

using namespace traffic;

// Builds a fixed cast of stations from one seed and plays them out through a time-ordered queue.
// Construction fills stations_ and queues each station's first report plus one self-renewing event
// for the other traffic. pop_due takes the earliest event, queues any successor and yields the
// packet; next_due and next_packet are two ways to call it. station_sent takes in the operator's
// frames, which queue answers or remove a message from pending_ so that its repeats stop. Every
// random choice draws from rng_ in sequence, so adding or reordering a draw changes the traffic
// that follows for a given seed.
TrafficGenerator::TrafficGenerator(GeneratorOptions options)
    : options_(std::move(options)), rng_(options_.seed) {
    // The limits protect later arithmetic: at least one station for the modulo and random picks, a
    // positive rate because it is a divisor, and a latitude short of the poles, where the cosine
    // used for longitudes nears zero.
    options_.stations = std::clamp(options_.stations, 1, 1000);
    options_.rate = std::clamp(options_.rate, 0.01, 100000.0);
    options_.radius_miles = std::clamp(options_.radius_miles, 0.5, 500.0);
    options_.center_lat = std::clamp(options_.center_lat, -80.0, 80.0);
    station_call_ = text::upper(options_.operator_call);
    make_stations();
}

// Digipeaters come first because the paths name them; intervals are scaled last, over the finished
// list. Events and pending messages refer to stations by index, so stations_ must keep its order
// afterwards.
void TrafficGenerator::make_stations() {
    static constexpr std::array<Role, 20> kPattern{
        Role::Fixed,   Role::Mobile,  Role::Weather, Role::Mobile, Role::Gga,
        Role::Fixed,   Role::Df,      Role::Mobile,  Role::Grid6,  Role::Rmc,
        Role::Fixed,   Role::Gll,     Role::Mobile,  Role::Grid4,  Role::Df,
        Role::GgaBody, Role::Weather, Role::Fixed,   Role::Mobile, Role::Df};
    const int n = options_.stations;
    // Digipeaters count towards the total: 2 stations give none, 5 give one, and 20 give two plus
    // 18 others, which leaves the last two entries of kPattern unused.
    const int digi_count = n >= 6 ? 2 : (n >= 3 ? 1 : 0);
    std::vector<std::string> bases;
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
        const double inner = std::min(3.0, r / 4);
        // The square root pushes draws outward, since a wide ring has more area than a narrow one.
        // With r = 25 the inner limit is 3 miles, and a draw of 0.25 gives 3 + 22 * 0.5 = 14
        // miles.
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
        // In stamp() '@' leads to local time and 'z' to UTC. Fixed stations overwrite this value
        // below, but their draw still belongs to the random sequence.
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
                // Angular speed is road speed over the mean radius, its sign the direction of
                // travel. 36 mph is 0.01 miles per second, which on a mean radius of 5 miles gives
                // 0.002 rad/s, a lap of about 52 minutes. report() takes a nonzero omega to mean a
                // moving station.
                st.omega = (rng_.chance(0.5) ? 1 : -1) * mph / 3600.0 /
                           (0.5 * (st.radius_x + st.radius_y));
                break;
            }
        }
        stations_.push_back(st);
    }
    // Apart from digipeaters, 15% are heard direct, 30% through the first digipeater, 15% through
    // the second, 15% through RELAY, 10% through WIDE, and 15% with an open WIDE hop left, which
    // through_second_digi can mark as used.
    for (auto& st : stations_) {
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
    for (const auto& st : stations_) natural += 60.0 / st.interval;
    // A natural 3 packets a minute against a target of 0.6 * 6 = 3.6 gives k = 0.833, so a 600 s
    // interval becomes 500 s.
    const double k = natural / (0.6 * options_.rate);
    for (std::size_t i = 0; i < stations_.size(); ++i) {
        stations_[i].interval *= k;
        schedule(rng_.uniform(0, std::min(stations_[i].interval, 90.0)), static_cast<int>(i));
    }
    // At 6 packets a minute this is 60 / 1.5 = 40 seconds.
    misc_interval_ = 60.0 / (0.25 * options_.rate);
    schedule(rng_.uniform(0, misc_interval_), -1, true);
}

// The growing order breaks ties in Later: events with equal times leave in the order they were
// queued, which keeps the output repeatable.
void TrafficGenerator::schedule(double time, int station, bool misc) {
    Event e;
    e.time = time;
    e.order = ++order_;
    e.station = station;
    e.misc = misc;
    queue_.push(std::move(e));
}

// The packet's time must be set beforehand, as it becomes the event's. A retry_id of 0 means the
// packet goes out once, whatever is acknowledged.
void TrafficGenerator::prepare(GeneratedPacket packet, std::uint64_t retry_id) {
    Event e;
    e.time = packet.time;
    e.order = ++order_;
    e.retry_id = retry_id;
    e.packet = std::move(packet);
    queue_.push(std::move(e));
}

// The time may belong to a repeat that has since been acknowledged, so next_due at that time can
// still return nothing.
double TrafficGenerator::next_time() const { return queue_.empty() ? kNever : queue_.top().time; }

std::optional<std::string> TrafficGenerator::next_due(double t) {
    auto p = pop_due(t);
    if (!p) return std::nullopt;
    return std::move(p->line);
}

GeneratedPacket TrafficGenerator::next_packet() {
    for (;;) {
        if (auto p = pop_due(kNever)) return std::move(*p);
    }
}

// Reports and other traffic are made here, not when they are queued, so position and time stamp
// belong to the moment of sending. Prepared packets go out as they were queued.
std::optional<GeneratedPacket> TrafficGenerator::pop_due(double t) {
    while (!queue_.empty() && queue_.top().time <= t) {
        Event e = queue_.top();
        queue_.pop();
        if (e.misc) {
            // Counted from the event's time rather than t, so a late caller gets the missed
            // packets in turn and the average rate holds. An interval of 40 gives gaps of 20 to 60
            // seconds.
            schedule(e.time + misc_interval_ * rng_.uniform(0.5, 1.5), -1, true);
            return misc_packet(e.time);
        }
        if (e.station >= 0) {
            const Station& st = stations_[static_cast<std::size_t>(e.station)];
            // An extra report must not queue a successor, or every query would leave its stations
            // with one more permanent series of reports.
            if (!e.extra) schedule(e.time + st.interval * rng_.uniform(0.8, 1.2), e.station);
            GeneratedPacket p = report(e.station, e.time);
            follow_ups(p, e.station);
            return p;
        }
        if (e.retry_id != 0) {
            const auto it = pending_.find(e.retry_id);
            if (it == pending_.end()) continue;  // acknowledged meanwhile
            // tries counts transmissions including this one. On reaching kMaxTries this copy still
            // goes out, but nothing follows it and a later acknowledgement finds no entry.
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
    if (options_.now_ddhhmm) {
        // Sent live: the clock's time, as the capture replay stamps its reports.
        const std::string now = options_.now_ddhhmm();
        // A result that is not six characters long is ignored and the traffic's own time is used.
        // The clock's text serves both kinds, so '@' and 'z' reports then carry the same stamp.
        if (now.size() == 6) return now;
    }
    const double utc = options_.start_seconds + t;
    const double local = kind == 'z' ? utc : utc + options_.utc_offset * 3600;
    return forms::ddhhmm(options_.day, local < 0 ? local + 86400 : local);
}

double TrafficGenerator::report_seconds(double t) const {
    if (options_.now_ddhhmm) {
        const std::string now = options_.now_ddhhmm();
        if (now.size() == 6)
            return text::val(now.substr(2, 2)) * 3600 + text::val(now.substr(4, 2)) * 60;
    }
    return options_.start_seconds + t;
}

char TrafficGenerator::take_number(int s) {
    static constexpr std::string_view kNumbers = "123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    char& n = stations_[static_cast<std::size_t>(s)].next_number;
    const auto at = kNumbers.find(n);
    const char out = at == std::string_view::npos ? '1' : n;
    n = kNumbers[(at == std::string_view::npos ? 0 : at + 1) % kNumbers.size()];
    return out;
}

// In today's form an ID uses up several of the station's numbers: at "1" a length of 3 gives
// "123", and the station's next ID starts with 4. The length counter is shared by all stations.
std::string TrafficGenerator::take_id(int s) {
    std::string id(1, take_number(s));
    if (!options_.todays_messages) return id;
    // Today's IDs are 1 to 5 characters long: every length comes round in turn.
    const std::size_t length = 1 + static_cast<std::size_t>(id_lengths_++ % 5);
    while (id.size() < length) id += take_number(s);
    return id;
}

GeneratedPacket TrafficGenerator::misc_packet(double t) {
    const int n = static_cast<int>(stations_.size());
    const int a = rng_.below(n);
    if (rng_.chance(options_.malformed_share)) return malformed_packet(t);
    // The bands are 25% talk between stations, 12% messages to the operator, 3% queries, 20%
    // objects, 12% NODES lines and 28% status. A band that cannot be served falls through to the
    // next test: with the pending list full, a message to the operator becomes a query.
    const double r = rng_.uniform();
    GeneratedPacket p;
    p.time = t;
    p.name = stations_[static_cast<std::size_t>(a)].call;
    if (r < 0.25 && n >= 2) {  // two other stations talk
        // Cannot pick a itself: with n = 5 and a = 3 the draws 0 to 3 give 4, 0, 1 and 2.
        const int b = (a + 1 + rng_.below(n - 1)) % n;
        const std::string number = take_id(a);
        const bool todays = options_.todays_messages;
        p = message_packet(a, stations_[static_cast<std::size_t>(b)].call,
                           pick(rng_, kMessageTexts), number, t, todays);
        const std::string ack_to = stations_[static_cast<std::size_t>(a)].call;
        double when = t + rng_.uniform(5, 15);
        if (rng_.chance(0.2)) {  // the ack got lost: the sender tries again
            GeneratedPacket again = p;
            again.time = t + rng_.uniform(60, 90);
            again.duplicate = true;
            when = again.time + rng_.uniform(5, 15);
            prepare(std::move(again));
        }
        GeneratedPacket ack = message_packet(b, ack_to, "ack" + number, "", when, todays);
        ack.kind = PacketKind::Ack;
        prepare(std::move(ack));
        return p;
    }
    if (r < 0.37 && pending_.size() < kMaxPending) {  // a message to the operator
        const std::string number = take_id(a);
        p = message_packet(a, station_call_, pick(rng_, kMessageTexts), number, t,
                           options_.todays_messages);
        // Taken from the same counter as the event order, so it is unique and not 0, the value
        // that means no repeats.
        const std::uint64_t id = ++order_;
        // Starts at 1 because the first copy is returned right here; the queued one is the second.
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
        // On a large channel about four stations answer: with 20 the share is 0.2 of 19. With few
        // stations the share stops at 0.4.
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
    if (queue_.size() > 100000) return;
    for (std::size_t i = 0; i < stations_.size(); ++i) {
        if (static_cast<int>(i) == except || !rng_.chance(share)) continue;
        Event e;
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

// Sums the character codes, suffix included, so the manner depends on the call alone. "AC" gives
// 65 + 67 = 132, remainder 0, a refusal; "AB" gives 131, remainder 5, a plain acknowledgement.
Answer answer_of(std::string_view call) {
    unsigned sum = 0;
    for (char c : call) sum += static_cast<unsigned char>(c);
    switch (sum % 6) {
        case 0:
            return Answer::Reject;
        case 1:
            return Answer::Late;
        case 2:
            return Answer::WrongFirst;
        default:
            return Answer::Ack;
    }
}

// Every copy of a numbered line is answered in the station's manner, so that
// a repeat after a lost answer is answered again.
void TrafficGenerator::answer_operator(int to, const std::string& number, double t, bool todays) {
    const std::string call = stations_[static_cast<std::size_t>(to)].call;
    std::string verb = "ack";
    double when = t + rng_.uniform(3, 8);
    switch (answer_of(call)) {
        case Answer::Ack:
            break;
        case Answer::Reject:
            verb = "rej";
            break;
        case Answer::Late:
            when = t + rng_.uniform(30, 60);
            break;
        case Answer::WrongFirst: {
            // The next station that is no digipeater acks the same number.
            const int n = static_cast<int>(stations_.size());
            int other = (to + 1) % n;
            while (other != to && stations_[static_cast<std::size_t>(other)].role == Role::Digi) {
                other = (other + 1) % n;
            }
            if (other != to) {
                GeneratedPacket wrong = message_packet(other, station_call_, "ack" + number, "",
                                                       t + rng_.uniform(2, 4), todays);
                wrong.kind = PacketKind::Ack;
                prepare(std::move(wrong));
            }
            // Later than the other station's 4 seconds at most, so the wrong acknowledgement comes
            // first.
            when = t + rng_.uniform(10, 20);
            break;
        }
    }
    GeneratedPacket ack = message_packet(to, station_call_, verb + number, "", when, todays);
    ack.kind = PacketKind::Ack;
    prepare(std::move(ack));
}

void TrafficGenerator::station_sent(const Frame& frame, double t) {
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
        // Today's acks carry the whole ID; the station's own, one character.
        const std::string number =
            m->todays ? text::trim(text::mid(m->text, 4, 5)) : text::mid(m->text, 4, 1);
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            // Both must match, since stations number their messages independently and the same
            // number can be pending from two of them.
            if (it->second.station == to && it->second.number == number) {
                // A refusal ends the repeats as well. The copy still queued is left alone; pop_due
                // discards it when its id is no longer found.
                pending_.erase(it);
                break;
            }
        }
        return;
    }
    if (!m->number.empty()) answer_operator(to, m->number, t, m->todays);
    if (rng_.chance(0.3) && pending_.size() < kMaxPending) {
        const std::string number = take_id(to);
        GeneratedPacket reply = message_packet(to, station_call_, pick(rng_, kReplyTexts), number,
                                               t + rng_.uniform(20, 40), options_.todays_messages);
        const std::uint64_t id = ++order_;
        // Starts at 0 because the reply has not gone out yet: its first copy passes through the
        // retry branch of pop_due, which counts it.
        pending_[id] = Pending{to, number, 0};
        prepare(std::move(reply), id);
    }
}

}  // namespace sim
