#pragma once
// A TNC of the TNC-2 command dialect (and the PK-232 variants of the few
// commands where that one differs), as far as the station relies on it. It is
// a pure byte-in/byte-out state machine: the transport hands it what the
// station wrote and asks it for what the TNC prints, passing the time on its
// own clock in seconds. It knows nothing about ports or real time.
//
// Command mode: Ctrl-C enters it and prints "cmd:"; a command line ends with a
// carriage return and is answered with its value ("ECHO OFF"), with
// "NAME was OLD" when it sets a new one, or with "?EH" when unknown, each
// followed by "cmd:". CONV (or K) enters converse mode, where every line
// becomes a frame from MYCALL to the unproto destination through its path.
// Monitored frames are printed in converse mode, each line ended by CR LF.
// Traffic time 0 is the time of the first call the TNC gets.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "links/frame.h"
#include "links/traffic_source.h"

namespace sim {

struct TncOptions {
    double speed = 1.0;                // traffic seconds per second of the TNC's clock
    std::size_t output_limit = 16384;  // bytes the TNC holds for the station at most
    std::size_t max_held = 200;        // monitored lines held while in command mode
    std::size_t max_recorded = 1000;   // frames kept in sent_frames()
    bool start_in_command_mode = false;
};

class TncSimulator {
  public:
    explicit TncSimulator(std::unique_ptr<TrafficSource> source = nullptr, TncOptions options = {});

    // Bytes the station wrote, at time `now` on the TNC's clock.
    void from_station(std::string_view bytes, double now);
    // Everything the TNC prints by time `now`: replies, echoes, monitored lines.
    std::string to_station(double now);
    // Seconds from `now` until the TNC will print something unasked (a
    // monitored line), or kNever.
    double seconds_until_output(double now) const;

    bool command_mode() const { return command_mode_; }
    // The current value of a setting by its full name ("ECHO", "MYCALL",
    // "UNPROTO", "BEACON", ...) as the TNC shows it.
    std::string setting(std::string_view name) const;
    // MYCALL set as if by the command, when `call` is one a TNC takes; what
    // a TNC that keeps its settings already knows when the station starts.
    void set_call(std::string_view call);
    // Frames the station sent in converse mode, oldest first (bounded).
    const std::deque<Frame>& sent_frames() const { return sent_; }
    // Frames sent since the start, including those no longer kept.
    std::size_t frames_sent() const { return frames_sent_; }
    // Monitored lines dropped because the station did not read them in time.
    std::size_t dropped_lines() const { return dropped_; }
    // Monitored lines printed for the station since the start.
    std::size_t monitored_lines() const { return monitored_; }

  private:
    struct Unproto {
        std::string destination = "CQ";
        std::vector<std::string> path;
    };

    double traffic_time(double now);
    void command_byte(char c);
    void converse_byte(char c, double now);
    void run_command(std::string_view line);
    bool set_unproto(std::string_view arg);
    bool set_beacon(std::string_view arg);
    std::string unproto_text() const;
    void send_frame(double now);
    void print(std::string_view s);
    void print_monitored(std::string_view line);
    bool flag(std::string_view name) const;
    std::string_view deletion_echo() const;
    int number(std::string_view name) const;

    std::unique_ptr<TrafficSource> source_;
    TncOptions options_;
    bool started_ = false;
    double origin_ = 0;

    bool command_mode_ = false;
    std::string line_;  // the line being typed
    std::map<std::string, std::string, std::less<>> values_;
    Unproto unproto_;
    int beacon_every_ = 0;
    bool beacon_after_ = false;

    std::string out_;
    std::deque<std::string> held_;  // monitored while in command mode
    std::deque<Frame> sent_;
    std::size_t frames_sent_ = 0;
    std::size_t dropped_ = 0;
    std::size_t monitored_ = 0;
};

// What the station wrote, made readable for a log: a carriage return ends a
// line, Ctrl-C shows as "^C", other control bytes as "^" and a letter, bytes
// from 127 on as "<HH>".
std::string printable_bytes(std::string_view bytes);

}  // namespace sim
