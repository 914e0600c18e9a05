/*
 * Carries packets both ways between the radio's TNC and a relay network link, with its state in
 * p.gateway. start_gateway checks the TNC and sets g.Link; while that is null the other entry
 * points return at once. gateway_heard_on_air notes who was heard and sends a line up straight
 * away or drops it. gateway_pass reads network lines, queues messages for stations heard nearby
 * and writes at most one queued line to the TNC. The tables of who was heard where decide what
 * goes down, and their times come from now().
 */
#include "gateway/gateway.h"

#include <algorithm>

#include "base/text.h"
#include "core/commands.h"
#include "core/prompts.h"
#include "core/tnc_reply.h"
#include "gateway/gateway_rules.h"
#include "links/port_devices.h"
#include "links/relay_link.h"
#include "links/serial_backends.h"
#include "packets/intake.h"
#include "packets/position_text.h"
#include "transmit/tnc_write.h"

namespace {

constexpr int kMostNetworkLinesPerPass = 32;
constexpr double kDay = 24 * 3600;

// Seconds since the gateway began, running on across midnight.
double now(Program& p) {
    GatewayState& g = p.gateway;
    const float seconds = p.io.clock.seconds();
    // A negative LastSeconds marks the first call, which just sets the start. From 86399 to 2 the
    // step is -86397, and with a day added 3. Calls must come less than a day apart, or whole days
    // are lost.
    if (g.LastSeconds >= 0) {
        double step = static_cast<double>(seconds) - static_cast<double>(g.LastSeconds);
        if (step < 0) step += kDay;
        g.Time += step;
    }
    g.LastSeconds = seconds;
    return g.Time;
}

std::string own_call(const Program& p) { return text::upper(text::trim(p.settings.MyCall)); }

// A table of calls and times stays bounded: when full, what is older than
// `keep` goes, and if nothing is, the new call is not kept.
template <typename Table>
bool room_for(Table& table, const std::string& call, double t, double keep) {
    if (table.size() < GatewayState::kMostCalls || table.count(call)) return true;
    std::erase_if(table, [&](const auto& entry) {
        // The tables of heard stations hold bare times, NetworkPositions a struct with its time in
        // it.
        if constexpr (std::is_same_v<typename Table::mapped_type, double>)
            return t - entry.second > keep;
        else
            return t - entry.second.time > keep;
    });
    return table.size() < GatewayState::kMostCalls;
}

double recent_seconds(const GatewayState& g) { return static_cast<double>(g.RecentMinutes) * 60; }

bool heard_within(const std::unordered_map<std::string, double>& table, const std::string& call,
                  double t, double seconds) {
    const auto it = table.find(call);
    return it != table.end() && t - it->second <= seconds;
}

void forget_old_up(GatewayState& g, double t) {
    while (!g.RecentUp.empty() && (t - g.RecentUp.front().first > GatewayState::kDuplicateSeconds ||
                                   g.RecentUp.size() > GatewayState::kMostRecentUp)) {
        // The key leaves the lookup table just when it still carries this entry's time, so a newer
        // sending of the same packet stays remembered.
        const auto it = g.RecentUpTimes.find(g.RecentUp.front().second);
        if (it != g.RecentUpTimes.end() && it->second == g.RecentUp.front().first)
            g.RecentUpTimes.erase(it);
        g.RecentUp.pop_front();
    }
}

void queue_down(GatewayState& g, double t, std::string line) {
    // The oldest line makes way, as it would be the first to grow too old in send_down.
    if (g.DownQueue.size() == GatewayState::kMostWaiting) {
        g.DownQueue.pop_front();
        ++g.Counts.dropped;
    }
    g.DownQueue.emplace_back(t, std::move(line));
}

// A message from the network goes on the air only to a station heard there
// lately, not through a gateway, that was not heard on the network alone in
// that time, and that is not this station.
bool goes_down_to(const Program& p, const std::string& addressee, double t) {
    const GatewayState& g = p.gateway;
    if (addressee == g.Call || addressee == own_call(p)) return false;
    // With RecentMinutes at 30, a station heard on the air 10 minutes ago and on the network 45
    // minutes ago gets the message; heard on both within 30 minutes, it does not.
    return heard_within(g.HeardOnAir, addressee, t, recent_seconds(g)) &&
           !heard_within(g.HeardOnNetwork, addressee, t, recent_seconds(g));
}

void from_network(Program& p, const std::string& line, double t) {
    GatewayState& g = p.gateway;
    const std::optional<gate::Packet> packet = gate::parse_packet(line);
    if (packet) {
        const std::string source = text::upper(packet->source);
        // TCPIP or TCPXX in the path shows that the sender is on the network itself. This is noted
        // before goes_down_to reads the same table below.
        if (gate::path_holds(packet->path, {"TCPIP", "TCPXX"}) &&
            room_for(g.HeardOnNetwork, source, t, recent_seconds(g)))
            g.HeardOnNetwork[source] = t;
        if (gate::is_position_report(packet->info) &&
            room_for(g.NetworkPositions, source, t, GatewayState::kPositionSeconds)) {
            auto& last = g.NetworkPositions[source];
            // sent is left alone, so a newer position replaces the stored line without being
            // queued a second time.
            last.time = t;
            last.line = gate::third_party_line(*packet, g.Call);
        }
        if (const auto addressee = gate::message_addressee(packet->info);
            addressee && goes_down_to(p, *addressee, t)) {
            queue_down(g, t, gate::third_party_line(*packet, g.Call));
            // Once, after its first message: where the sender is.
            const auto at = g.NetworkPositions.find(source);
            if (at != g.NetworkPositions.end() && !at->second.sent &&
                t - at->second.time <= GatewayState::kPositionSeconds) {
                at->second.sent = true;
                queue_down(g, t, at->second.line);
            }
        }
    }
    // Heard by the station as the relay network port's lines are; what intake
    // answers (an acknowledgement) goes back to the network, not on the air.
    intake_network_line(p, line);
    for (const std::string& reply : p.packets.NetworkReplies) {
        if (g.Link->send(g.Call + ">TEKO,TCPIP*:" + reply)) ++g.Counts.up;
    }
    // Cleared even where send failed, so a reply is not repeated with the next network line.
    p.packets.NetworkReplies.clear();
}

void send_down(Program& p, double t) {
    GatewayState& g = p.gateway;
    while (!g.DownQueue.empty() && t - g.DownQueue.front().first > GatewayState::kLongestWait) {
        g.DownQueue.pop_front();
        ++g.Counts.dropped;
    }
    while (!g.DownTimes.empty() && t - g.DownTimes.front() >= 60) g.DownTimes.pop_front();
    SerialPort* port = tnc_port(p);
    if (g.DownQueue.empty() || !port || !port->is_open()) return;
    // DownTimes holds the sendings of the last 60 seconds, which makes the limit a sliding one
    // rather than one per clock minute. Past it, the line waits for a later pass.
    if (static_cast<int>(g.DownTimes.size()) >= g.DownPerMinute) return;
    const std::string line = std::move(g.DownQueue.front().second);
    g.DownQueue.pop_front();
    g.DownTimes.push_back(t);
    show_sending(p);
    write_tnc_line(p, line);
    ++g.Counts.down;
}

void watch_link(Program& p) {
    GatewayState& g = p.gateway;
    switch (g.Link->take_event()) {
        case PortEvent::None:
            break;
        case PortEvent::Lost: {
            const std::string why = g.Link->error_detail();
            show_row25_notice(p, "Gateway: relay network lost" +
                                     (why.empty() ? "" : " (" + why + ")") + " - trying again");
            break;
        }
        case PortEvent::Back:
            show_row25_notice(p, "Gateway: relay network is back");
            g.SaidReceiveOnly = false;
            break;
    }
    // Told once per connection; the flag is cleared when the link comes back.
    if (!g.SaidReceiveOnly && g.Link->is_open() && !g.Link->can_send()) {
        g.SaidReceiveOnly = true;
        show_row25_notice(
            p, "Gateway: receive only, no valid passcode for " + g.Call + " - nothing goes up");
    }
}

}  // namespace

void start_gateway(Program& p) {
    GatewayState& g = p.gateway;
    // A link set beforehand is used as it is, so an empty Backend alone does not turn the gateway
    // off.
    if (g.Backend.empty() && !g.Link) return;
    auto refuse = [&](const std::string& why) {
        show_row25_notice(p, why);
        if (p.io.report) p.io.report(why);
        g.Link = nullptr;
    };
    SerialPort* tnc = is_set(p.settings.TncPresent) ? tnc_port(p) : nullptr;
    // The relay network in place of the TNC is no radio to gate to.
    const bool on_the_network =
        p.io.devices && text::upper(p.io.devices->backend(p.settings.TncPort)).starts_with("NET:");
    if (!tnc || !tnc->is_open() || on_the_network) {
        refuse("--gateway needs a TNC on " + p.settings.TncPort + ": the gateway is off");
        return;
    }
    if (!g.Link) {
        std::string why;
        g.Owned = make_gateway_link(g.Backend, own_call(p), p.io.clock, why);
        if (!g.Owned) {
            refuse(why);
            return;
        }
        // Link is a plain pointer to what Owned holds, so Owned must live as long as Link is used.
        g.Link = g.Owned.get();
    }
    g.Call = text::upper(g.Link->call());
    // Called for its effect: it sets LastSeconds, from which later calls measure.
    now(p);
    // The server's default filter is a range round the station (or the map's centre).
    GeoPosition at = text_to_position(p.tables.PositList[0]);
    if (at.latitude == 0 && at.longitude == 0)
        at = {p.settings.MapCenterLat, p.settings.MapCenterLon};
    g.Link->station_at(at.latitude, at.longitude);
    // A failed open does not turn the gateway off: Link stays set, and gateway_pass goes on asking
    // it for events and lines.
    if (g.Link->open() != 0) {
        const std::string why = g.Link->error_detail();
        show_row25_notice(p, "Gateway: relay network not reached" +
                                 (why.empty() ? "" : " (" + why + ")") + " - trying again");
    }
}

void gateway_heard_on_air(Program& p, std::string_view line) {
    GatewayState& g = p.gateway;
    if (!g.Link) return;
    if (line.starts_with("cmd:") || line.starts_with("pms:")) line.remove_prefix(4);
    const double t = now(p);
    // Who is near: heard on the air, directly or through digipeaters.
    if (const auto packet = gate::parse_packet(line);
        packet && !gate::came_through_network(packet->path)) {
        const std::string source = text::upper(packet->source);
        // This comes before the verdict on going up, so a station whose packet is not passed on
        // still counts as heard here.
        if (room_for(g.HeardOnAir, source, t, recent_seconds(g))) g.HeardOnAir[source] = t;
    }
    const std::string mine = own_call(p);
    const gate::Up up = gate::up_line(line, g.Call, {g.Call, mine});
    if (up.verdict != gate::UpVerdict::Pass) {
        ++g.Counts.not_up;
        return;
    }
    // Old entries go first, so that the same packet counts as new again once kDuplicateSeconds
    // have passed.
    forget_old_up(g, t);
    // The path is not part of the key, so a copy heard through another digipeater is found to be
    // the same packet.
    std::string key = up.packet.source + ">" + up.packet.destination + ":" + up.packet.info;
    if (g.RecentUpTimes.count(key)) {
        ++g.Counts.not_up;
        return;
    }
    // Only what goes up now goes up: nothing heard while the network is away
    // is sent late.
    if (!g.Link->send(up.line)) return;
    ++g.Counts.up;
    // key has to be copied here before the next line moves it away. Recording follows a successful
    // send, so after a failed one a later copy of the packet can still go up.
    g.RecentUpTimes[key] = t;
    g.RecentUp.emplace_back(t, std::move(key));
}

bool gateway_pass(Program& p) {
    GatewayState& g = p.gateway;
    if (!g.Link) return false;
    watch_link(p);
    const double t = now(p);
    bool took = false;
    for (int n = 0; n < kMostNetworkLinesPerPass; ++n) {
        const std::optional<std::string> line = g.Link->next_line();
        if (!line) break;
        took = true;
        from_network(p, *line, t);
    }
    // Comes after the reading, so a message taken in this pass can go out in it.
    send_down(p, t);
    return took;
}

std::string gateway_status(const Program& p) {
    const GatewayState& g = p.gateway;
    if (!g.Link) return "";
    const std::string state = !g.Link->is_open()   ? "away"
                              : g.Link->can_send() ? "on line"
                                                   : "receive only";
    return "Gateway " + g.Call + " (" + state + "): " + std::to_string(g.Counts.up) + " up, " +
           std::to_string(g.Counts.down) + " down, " + std::to_string(g.DownQueue.size()) +
           " waiting, " + std::to_string(g.Counts.dropped) + " dropped";
}
