#pragma once
// Plausible channel traffic around a centre, the same for the same seed:
// fixed stations, mobiles on smooth routes, objects, weather and DF
// stations, grid-square and NMEA reports, status and ID beacons, queries,
// messages with acknowledgements, duplicates through a second digipeater and
// a few malformed lines. The simulated stations answer the operator: a
// message to one of them is acknowledged (by some late, by some refused,
// and for some another station's ack comes first), a "?TEKO?" query makes
// them report.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "links/traffic_source.h"
#include "sim/sim_random.h"

namespace sim {

struct GeneratorOptions {
    std::uint64_t seed = 1;
    int stations = 20;                     // simulated stations heard on the channel
    double rate = 6;                       // packets per minute, on average
    double center_lat = 39.0;              // degrees north
    double center_lon = 76.5;              // degrees west
    double radius_miles = 25;              // stations live within this distance
    std::string operator_call = "N0CALL";  // the station under test
    int day = 22;                          // day of the month at traffic time 0 (UTC)
    double start_seconds = 12 * 3600;      // UTC time of day at traffic time 0
    double utc_offset = -5;                // hours, for the "@" (local time) reports
    double malformed_share = 0.03;         // share of the extra traffic that is malformed
    // When set, the day and time (DDHHMM) of the clock the traffic is sent
    // by, asked each time a report is made: its time stamps (and the fix
    // times of its NMEA reports) carry it, as a station's reports carry the
    // time they are sent. Unset, reports carry the traffic's own time, from
    // `day`, `start_seconds` and `utc_offset` (a capture made ahead of time).
    std::function<std::string()> now_ddhhmm;
    // The stations write their messages in today's form (":CALL     :text{ID",
    // IDs of 1 to 5 characters) and answer lines in the form they came in.
    bool todays_messages = false;
};

// What a generated line means, so that tests can check the station's reading.
enum class PacketKind {
    Fixed,          // "!" report
    FixedEmbedded,  // "!" report after free text
    Mobile,         // "@" or "z" report with course and speed
    Object,         // "*" object placed by another station
    Weather,        // "_" weather report
    Df,             // "\" DF bearing report
    Grid6,
    Grid4,
    Gga,
    GgaBody,  // a GGA sentence without its "$GPGGA," prefix
    Rmc,
    Gll,
    Vtg,
    Status,
    Id,
    Query,
    Message,
    Ack,
    OwnEcho,  // the station's own packet repeated by a digipeater
    Other,    // to a destination the station does not take by default
    Malformed,
};

struct GeneratedPacket {
    double time = 0;
    std::string line;
    PacketKind kind = PacketKind::Status;
    std::string name;  // the sender, or the object's name
    bool has_position = false;
    double lat = 0, lon = 0;   // the position meant (lon west positive)
    bool duplicate = false;    // a repeat through a second digipeater
    std::string expected_tag;  // how the station tags a line it rejects
};

// How a simulated station answers a numbered message from the operator. Each
// station keeps one manner, fixed by its call, so that the channel stays the
// same for the same seed.
enum class Answer {
    Ack,         // "ack" + number after 3 to 8 seconds
    Reject,      // "rej" + number after 3 to 8 seconds
    Late,        // "ack" + number after 30 to 60 seconds, when the line has been repeated
    WrongFirst,  // another station's "ack" + number first, the station's own 10 to 20 s later
};
Answer answer_of(std::string_view call);

class TrafficGenerator : public TrafficSource {
  public:
    explicit TrafficGenerator(GeneratorOptions options);

    double next_time() const override;
    std::optional<std::string> next_due(double t) override;
    void station_sent(const Frame& frame, double t) override;

    // The next packet in time order, whatever its time.
    GeneratedPacket next_packet();
    const GeneratorOptions& options() const { return options_; }

  private:
    enum class Role { Fixed, Mobile, Weather, Df, Grid6, Grid4, Gga, GgaBody, Rmc, Gll, Digi };
    struct Station {
        std::string call;
        Role role = Role::Fixed;
        double lat = 0, lon = 0;  // home, or the centre of the route
        double radius_x = 0, radius_y = 0, phase = 0, omega = 0;  // route (miles, rad/s)
        double interval = 600;
        char symbol = '-';
        char stamp = '@';
        std::string comment;
        std::string path;
        std::string object;  // the object this station places, if any
        double object_lat = 0, object_lon = 0;
        char next_number = '1';
    };
    struct Event {
        double time = 0;
        std::uint64_t order = 0;
        int station = -1;            // >= 0: the station's regular report
        bool misc = false;           // the channel's other traffic
        bool extra = false;          // a report in answer to a query (not rescheduled)
        std::uint64_t retry_id = 0;  // a message repeated until acknowledged
        GeneratedPacket packet;      // otherwise: a prepared packet
    };
    struct Later {
        bool operator()(const Event& a, const Event& b) const {
            return a.time != b.time ? a.time > b.time : a.order > b.order;
        }
    };
    struct Pending {  // a message to the operator, repeated until acknowledged
        int station = -1;
        std::string number;
        int tries = 0;
    };

    void make_stations();
    void schedule(double time, int station, bool misc = false);
    void prepare(GeneratedPacket packet, std::uint64_t retry_id = 0);
    std::optional<GeneratedPacket> pop_due(double t);
    int station_index(std::string_view call) const;
    GeneratedPacket report(int s, double t);
    GeneratedPacket misc_packet(double t);
    // In today's form when `todays` is set (the stations' own messages take
    // it from the options, answers from the line they answer).
    GeneratedPacket message_packet(int from, std::string_view to, std::string_view text,
                                   std::string_view number, double t, bool todays);
    GeneratedPacket object_packet(int s, double t);
    GeneratedPacket malformed_packet(double t);
    void position_at(const Station& st, double t, double& lat, double& lon, int& course,
                     int& speed) const;
    void answer_query(double t, double share, int except);
    void follow_ups(const GeneratedPacket& p, int s);
    std::string header(int s, std::string_view destination) const;
    std::string stamp(char kind, double t) const;
    // Seconds since midnight of the report time of traffic time t.
    double report_seconds(double t) const;
    char take_number(int s);
    // A message number: one character, or in today's form an ID of 1 to 5.
    std::string take_id(int s);
    void answer_operator(int to, const std::string& number, double t, bool todays);

    GeneratorOptions options_;
    SimRandom rng_;
    std::vector<Station> stations_;
    std::vector<std::string> digis_;
    double fox_lat_ = 0, fox_lon_ = 0;  // the hidden transmitter the DF stations point to
    double misc_interval_ = 60;
    std::priority_queue<Event, std::vector<Event>, Later> queue_;
    std::uint64_t order_ = 0;
    unsigned id_lengths_ = 0;  // today's message IDs: the next one's length
    std::map<std::uint64_t, Pending> pending_;
    std::string station_call_;  // the operator's call as the TNC sends it
};

}  // namespace sim
