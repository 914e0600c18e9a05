/*
 * Plays a text-mode TNC: bytes from the station become commands, settings or sent frames, and
 * lines from a traffic source become monitor text. from_station() gives each byte to the command
 * or converse handler according to command_mode_, and both collect it in line_. Replies and
 * monitored lines share out_, which to_station() hands over and empties. Lines heard in command
 * mode wait in held_ until converse mode begins. Settings are kept as text in values_, except
 * UNPROTO and BEACON, which have fields of their own.
 */
#include "links/tnc_interpreter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "base/text.h"

namespace sim {

namespace {

constexpr char kCtrlC = 3;
constexpr char kBackspace = 8;
constexpr char kDelete = 127;
constexpr std::size_t kMaxLine = 256;       // a command or converse line at most
constexpr std::size_t kMaxDigipeaters = 8;  // what an unproto path can hold
constexpr std::size_t kMaxText = 120;       // BTEXT
constexpr int kMaxPullsPerCall = 10000;     // lines taken from the source per call

enum class Kind { Flag, Number, Call, Text, Unproto, Beacon, Converse, Disconnect };

struct Command {
    std::string_view name;  // full name, as shown in replies
    std::size_t min;        // shortest accepted abbreviation
    Kind kind;
    std::string_view store;  // the setting it changes (empty: its own name)
    int lo = 0, hi = 0;      // number range; for a flag, hi > 0 also accepts a number
};

// The command set the station uses, TNC-2 names with their usual shortest
// forms, and the PK-232 names for the same settings.
constexpr std::array<Command, 27> kCommands{{
    {"MYCALL", 2, Kind::Call, ""},
    {"MYALIAS", 3, Kind::Call, ""},
    {"UNPROTO", 2, Kind::Unproto, ""},
    {"MONITOR", 3, Kind::Flag, "", 0, 6},
    {"ECHO", 1, Kind::Flag, ""},
    {"FLOW", 2, Kind::Flag, ""},
    {"PACLEN", 4, Kind::Number, "", 0, 255},
    {"MSTAMP", 3, Kind::Flag, ""},
    {"MRPT", 2, Kind::Flag, ""},
    {"HEADERLN", 3, Kind::Flag, ""},
    {"DIGIPEAT", 3, Kind::Flag, ""},
    {"BEACON", 1, Kind::Beacon, ""},
    {"BTEXT", 2, Kind::Text, ""},
    {"BKONDEL", 2, Kind::Flag, ""},
    {"SCREENLN", 3, Kind::Number, "", 0, 255},
    {"LFADD", 2, Kind::Flag, ""},
    {"AUTOLF", 2, Kind::Flag, ""},
    {"MCOM", 4, Kind::Flag, ""},
    {"MAXFRAME", 3, Kind::Number, "", 1, 7},
    {"AX25L2V2", 2, Kind::Flag, ""},
    {"TXDELAY", 2, Kind::Number, "", 0, 255},
    {"ALFPACK", 4, Kind::Flag, "LFADD"},
    {"ACRDISP", 4, Kind::Number, "SCREENLN", 0, 255},
    {"ALFDISP", 4, Kind::Flag, "AUTOLF"},
    {"CONVERS", 4, Kind::Converse, ""},
    {"K", 1, Kind::Converse, ""},
    {"DISCONNE", 1, Kind::Disconnect, ""},
}};

// Minimum lengths keep similar names apart: "MY" is MYCALL while MYALIAS needs "MYA", and "DI" is
// DISCONNE while "DIG" is DIGIPEAT. A word longer than the full name does not match.
const Command* find_command(std::string_view word) {
    const std::string w = text::upper(word);
    for (const auto& c : kCommands) {
        if (w.size() >= c.min && w.size() <= c.name.size() && c.name.substr(0, w.size()) == w) {
            return &c;
        }
    }
    return nullptr;
}

bool parse_number(std::string_view s, int lo, int hi, int& out) {
    // Five digits at most keep v below 100000, clear of overflow. On failure out is left
    // untouched.
    if (s.empty() || s.size() > 5) return false;
    int v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// "ON"/"OFF" as a TNC takes them; hi > 0 lets a number stand for a flag.
bool parse_flag(std::string_view s, int hi, bool& out) {
    const std::string w = text::upper(s);
    if (w == "ON" || w == "YES" || w == "Y") {
        out = true;
    } else if (w == "OFF" || w == "NO" || w == "N") {
        out = false;
    } else {
        int n = 0;
        // With hi at 6, "MONITOR 4" counts as on and "MONITOR 0" as off; with hi at 0, "ECHO 1" is
        // refused. The number itself is not kept, just ON or OFF.
        if (hi <= 0 || !parse_number(w, 0, hi, n)) return false;
        out = n != 0;
    }
    return true;
}

// Both results are views into s and must not outlive it. "  UNPROTO  CQ V X " gives "UNPROTO" and
// "CQ V X"; a blank text gives two empty views.
std::pair<std::string_view, std::string_view> first_word(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    std::size_t e = b;
    while (e < s.size() && s[e] != ' ') ++e;
    std::size_t r = e;
    while (r < s.size() && s[r] == ' ') ++r;
    std::string_view rest = s.substr(r);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    return {s.substr(b, e - b), rest};
}

}  // namespace

TncSimulator::TncSimulator(std::unique_ptr<TrafficSource> source, TncOptions options)
    : source_(std::move(source)), options_(options) {
    // The lower bound keeps the speed above zero, as seconds_until_output() divides by it.
    options_.speed = std::clamp(options_.speed, 0.001, 10000.0);
    command_mode_ = options_.start_in_command_mode;
    // The factory settings of a TNC that was left in converse mode.
    values_ = {{"MYCALL", "NOCALL"}, {"MYALIAS", ""},    {"MONITOR", "ON"}, {"ECHO", "ON"},
               {"FLOW", "ON"},       {"PACLEN", "128"},  {"MSTAMP", "OFF"}, {"MRPT", "ON"},
               {"HEADERLN", "OFF"},  {"DIGIPEAT", "ON"}, {"BTEXT", ""},     {"BKONDEL", "ON"},
               {"SCREENLN", "80"},   {"LFADD", "OFF"},   {"AUTOLF", "ON"},  {"MCOM", "OFF"},
               {"MAXFRAME", "4"},    {"AX25L2V2", "ON"}, {"TXDELAY", "30"}};
}

// The first call fixes the origin, so traffic time starts at 0 whatever the clock reads. At speed
// 10, 3 seconds of clock are 30 seconds of traffic.
double TncSimulator::traffic_time(double now) {
    if (!started_) {
        started_ = true;
        origin_ = now;
    }
    return (now - origin_) * options_.speed;
}

std::string TncSimulator::setting(std::string_view name) const {
    const std::string n = text::upper(name);
    if (n == "UNPROTO") return unproto_text();
    if (n == "BEACON") {
        return std::string(beacon_after_ ? "AFTER " : "EVERY ") + std::to_string(beacon_every_);
    }
    const auto it = values_.find(n);
    // An unknown name gives an empty text, which flag() reads as off.
    return it == values_.end() ? std::string() : it->second;
}

void TncSimulator::set_call(std::string_view call) {
    const std::string c = text::upper(call);
    // An invalid call is ignored and the former one stays.
    if (valid_call(c)) values_["MYCALL"] = c;
}

// BKONDEL on: the deleted character is rubbed out; off: a "\\" marks it.
std::string_view TncSimulator::deletion_echo() const {
    return flag("BKONDEL") ? std::string_view("\b \b") : std::string_view("\\");
}

bool TncSimulator::flag(std::string_view name) const { return setting(name) == "ON"; }

int TncSimulator::number(std::string_view name) const {
    // A setting typed at the TNC may be any number: one no int holds is none.
    return text::whole_within(text::val(setting(name)), -1000000, 1000000, 0);
}

void TncSimulator::print(std::string_view s) {
    // Replies are small; a station that writes without ever reading cannot
    // make the TNC hold more than a little beyond its output limit.
    if (out_.size() + s.size() > options_.output_limit + 4096) return;
    out_ += s;
}

void TncSimulator::from_station(std::string_view bytes, double now) {
    // Called for its side effect: the first bytes from the station start the traffic clock.
    traffic_time(now);
    for (char c : bytes) {
        // The mode is looked up for each byte, so a Ctrl-C or a converse command in the middle of
        // a block already governs the bytes after it.
        if (command_mode_) {
            command_byte(c);
        } else {
            converse_byte(c, now);
        }
    }
}

void TncSimulator::command_byte(char c) {
    const bool echo = flag("ECHO");
    if (c == kCtrlC) {
        line_.clear();
        print("\r\ncmd:");
    } else if (c == '\r') {
        if (echo) print("\r\n");
        const std::string line = text::trim(line_);
        line_.clear();
        if (line.empty()) {
            // With echo on, the line break has already gone out above; with echo off it has to
            // come with the prompt.
            print(echo ? "cmd:" : "\r\ncmd:");
        } else {
            run_command(line);
        }
    } else if (c == kBackspace || c == kDelete) {
        if (!line_.empty()) {
            line_.pop_back();
            if (echo) print(deletion_echo());
        }
    } else if (static_cast<unsigned char>(c) >= 32 && line_.size() < kMaxLine) {
        line_ += c;
        if (echo) print(std::string_view(&c, 1));
    }
}

void TncSimulator::converse_byte(char c, double now) {
    const bool echo = flag("ECHO");
    if (c == kCtrlC) {
        // Unsent text is discarded, so command mode starts with an empty line_.
        line_.clear();
        command_mode_ = true;
        print("\r\ncmd:");
    } else if (c == '\r') {
        if (echo) print("\r\n");
        send_frame(now);
    } else if (c == kBackspace || c == kDelete) {
        if (!line_.empty()) {
            line_.pop_back();
            if (echo) print(deletion_echo());
        }
    } else if (static_cast<unsigned char>(c) >= 32) {
        line_ += c;
        if (echo) print(std::string_view(&c, 1));
        // A line as long as the packet length goes out as a packet of its own.
        const int paclen = number("PACLEN");
        // A PACLEN of 0 falls back to 256. At the factory 128, the 128th character sends the
        // packet at once, and a CR straight after it finds line_ empty and sends nothing.
        const std::size_t limit = paclen > 0 ? static_cast<std::size_t>(paclen) : kMaxLine;
        if (line_.size() >= limit) send_frame(now);
    }
}

void TncSimulator::send_frame(double now) {
    if (line_.empty()) return;
    Frame f;
    f.source = setting("MYCALL");
    f.destination = unproto_.destination;
    f.path = unproto_.path;
    f.info = line_;
    line_.clear();
    // The source has to see the frame before it is moved into sent_. That queue keeps just the
    // latest frames, while frames_sent_ goes on counting.
    if (source_) source_->station_sent(f, traffic_time(now));
    sent_.push_back(std::move(f));
    ++frames_sent_;
    while (sent_.size() > options_.max_recorded) sent_.pop_front();
}

// Runs one trimmed, non-empty line. An unknown word gets "?EH"; a known setting is shown when no
// argument follows and changed otherwise. Each reply ends with a new prompt, except on entering
// converse mode, which prints the held lines instead, oldest first.
void TncSimulator::run_command(std::string_view line) {
    const auto [word, arg] = first_word(line);
    const Command* cmd = find_command(word);
    if (!cmd) {
        print("?EH\r\ncmd:");
        return;
    }
    const std::string name(cmd->name);
    if (cmd->kind == Kind::Converse) {
        command_mode_ = false;
        for (const auto& held : held_) print_monitored(held);
        held_.clear();
        return;
    }
    if (cmd->kind == Kind::Disconnect) {
        print("Not while disconnected\r\ncmd:");
        return;
    }
    // Names that share a setting meet here: "ACRDISP 0" changes SCREENLN, though the reply still
    // says ACRDISP.
    const std::string store = cmd->store.empty() ? name : std::string(cmd->store);
    // Read before the change, because the reply quotes it: "PACLEN 64" on factory settings answers
    // "PACLEN was 128".
    const std::string old = setting(store);
    if (arg.empty()) {
        print(name + " " + old + "\r\ncmd:");
        return;
    }
    bool ok = false;
    if (cmd->kind == Kind::Unproto) {
        ok = set_unproto(arg);
    } else if (cmd->kind == Kind::Beacon) {
        ok = set_beacon(arg);
    } else {
        std::string value;
        if (cmd->kind == Kind::Flag) {
            bool on = false;
            ok = parse_flag(arg, cmd->hi, on);
            value = on ? "ON" : "OFF";
        } else if (cmd->kind == Kind::Number) {
            int n = 0;
            ok = parse_number(arg, cmd->lo, cmd->hi, n);
            value = std::to_string(n);
        } else if (cmd->kind == Kind::Call) {
            value = text::upper(arg);
            ok = valid_call(value);
        } else {
            // A text that is too long is cut to 120 characters, not refused.
            value = std::string(arg.substr(0, kMaxText));
            ok = true;
        }
        if (ok) values_[store] = value;
    }
    print(ok ? name + " was " + old + "\r\ncmd:" : std::string("?bad parameter\r\ncmd:"));
}

bool TncSimulator::set_unproto(std::string_view arg) {
    std::vector<std::string> words = split_path(arg);
    if (words.empty() || !valid_call(words[0])) return false;
    // Built aside and moved into place at the end, so a refused path leaves the former one whole.
    Unproto u;
    u.destination = words[0];
    if (words.size() > 1) {
        if (words[1] != "V" && words[1] != "VIA") return false;
        u.path.assign(words.begin() + 2, words.end());
        // "V" or "VIA" with no call after it is refused, as are more than eight.
        if (u.path.empty() || u.path.size() > kMaxDigipeaters) return false;
        for (const auto& d : u.path) {
            if (!valid_call(d)) return false;
        }
    }
    unproto_ = std::move(u);
    return true;
}

bool TncSimulator::set_beacon(std::string_view arg) {
    const auto [when, value] = first_word(arg);
    const std::string w = text::upper(when);
    // Any leading part of the word will do: "E", "EV" and "EVERY" are the same.
    const bool every = !w.empty() && std::string_view("EVERY").substr(0, w.size()) == w;
    const bool after = !w.empty() && std::string_view("AFTER").substr(0, w.size()) == w;
    int n = 0;
    // Equal flags mean neither word matched, since no non-empty text begins both. The fields are
    // set only after the number, 0 to 250, has passed too.
    if ((every == after) || !parse_number(value, 0, 250, n)) return false;
    beacon_after_ = after;
    beacon_every_ = n;
    return true;
}

std::string TncSimulator::unproto_text() const {
    std::string s = unproto_.destination;
    for (std::size_t i = 0; i < unproto_.path.size(); ++i) {
        s += (i == 0 ? " VIA " : ",") + unproto_.path[i];
    }
    return s;
}

void TncSimulator::print_monitored(std::string_view line) {
    std::string text(line);
    if (const auto f = parse_monitor_line(line)) {
        // The header is made with an empty information field so that HEADERLN can put a line break
        // between the two. A line that does not parse is shown as it came.
        const std::string header =
            monitor_line({f->source, f->destination, f->path, ""}, flag("MRPT"));
        text = header + (flag("HEADERLN") ? "\r\n" : "") + f->info;
    }
    // The screen-length limiter breaks long lines, as it would on a terminal.
    const int width = number("SCREENLN");
    if (width > 0 && text.size() > static_cast<std::size_t>(width)) {
        std::string broken;
        std::size_t column = 0;
        for (char c : text) {
            if (c == '\n') column = 0;
            // The break goes in before the character that would overrun: at width 80, 200
            // characters without breaks come out as 80, 80 and 40, and exactly 80 stay whole. A
            // width of 0 turns this off.
            if (column == static_cast<std::size_t>(width)) {
                broken += "\r\n";
                column = 0;
            }
            broken += c;
            if (c != '\r' && c != '\n') ++column;
        }
        text = std::move(broken);
    }
    text += "\r\n";
    // Monitor text stops at the limit itself, while print() may go 4096 beyond it, so command
    // replies still get through when traffic has filled the buffer.
    if (out_.size() + text.size() > options_.output_limit) {
        ++dropped_;
        return;
    }
    out_ += text;
    ++monitored_;
}

std::string TncSimulator::to_station(double now) {
    const double t = traffic_time(now);
    // The budget ends the call even if the source always has something due; what remains is taken
    // by the next call.
    for (int budget = kMaxPullsPerCall; source_ && budget > 0 && source_->next_time() <= t;
         --budget) {
        auto line = source_->next_due(t);
        if (!line) break;
        // The line has already been taken from the source, so switching MONITOR on later does not
        // bring it back.
        if (!flag("MONITOR")) continue;  // the channel goes on unheard
        if (command_mode_) {
            held_.push_back(std::move(*line));
            if (held_.size() > options_.max_held) {
                // A full hold gives up its oldest line, which counts as dropped.
                held_.pop_front();
                ++dropped_;
            }
            continue;
        }
        print_monitored(*line);
    }
    std::string out;
    out.swap(out_);
    return out;
}

double TncSimulator::seconds_until_output(double now) const {
    if (!source_) return kNever;
    // This method is const and cannot start the clock, so it answers 0 to have to_station() called
    // at once.
    if (!started_) return 0;
    const double t = (now - origin_) * options_.speed;
    const double next = source_->next_time();
    if (next == kNever) return kNever;
    // Turns traffic time back into clock time: 30 seconds of traffic ahead at speed 10 is a wait
    // of 3. Overdue traffic gives 0, not a negative wait.
    return std::max(0.0, (next - t) / options_.speed);
}

// Makes every byte visible: CR becomes a line break, other control bytes a caret and letter (3
// gives "^C", a line feed "^J"), and bytes from 127 up their hexadecimal value, such as "<7F>".
std::string printable_bytes(std::string_view bytes) {
    std::string out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r') {
            out += '\n';
        } else if (c < 32) {
            out += '^';
            out += static_cast<char>(c + 64);
        } else if (c >= 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%02X>", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace sim
