#include "station/loop.h"

#include <algorithm>
#include <cmath>

#include "core/tick.h"
#include "core/tnc_reply.h"
#include "gateway/gateway.h"
#include "map/map_screen.h"
#include "packets/intake.h"
#include "sensors/sensor_port.h"
#include "station/keyboard_dispatch.h"
#include "station/port_watch.h"

namespace {

constexpr float kTickPeriod = 5.0f;
constexpr float kLongestRest = 0.25f;  // seconds; what falls due unannounced waits no longer
constexpr float kStatusDelay = 0.1f;   // the status box is printed once keys stop this long

// True when intake took bytes from the port: more may be waiting, so the loop
// must not idle. A pass that consumed nothing idles, whatever else it did.
bool tnc_intake(Program& p) {
    if (!is_set(p.settings.TncPresent)) return false;
    SerialPort* port = tnc_port(p);
    if (!port || !port->is_open()) return false;
    const int before = port->bytes_waiting();
    // Lines a bounded burst left in the reader's buffer are read next pass.
    const bool line_pending = p.core.TncPending.find('\r') != std::string::npos;
    if ((before > 9 || line_pending) && p.settings.TncDriver == "TNC") {
        packet_intake(p);
        return line_pending || port->bytes_waiting() < before;
    }
    return false;
}

// The sensor port. Like intake, true when bytes were taken, so that the loop
// only idles when nothing was consumed.
bool sensor_read(Program& p) {
    SerialPort* port = p.io.port(p.settings.SensorPort);
    if (port && port != tnc_port(p)) watch_sensor_port(p, *port);
    if (!port || !port->is_open()) return false;
    // A receiver talks all the time, and is read once a poll period: what it
    // says in between is gathered every pass, keeping only its newest
    // sentences, so that the fix read is the one it sent last.
    const bool gps = is_set(p.settings.GpsOnSensorPort) && !is_set(p.settings.SatNavReceiver);
    const bool gathered = gps && keep_newest_sentences(p, *port);
    const int before = port->bytes_waiting();
    const int waiting = gps ? sensor_bytes_waiting(p, *port) : before;
    const float now = p.io.clock.seconds();
    switch (choose_sensor_read(p.settings, p.sensors, waiting, now)) {
        case SensorRead::None:
            return gathered;
        case SensorRead::SatNav:
            read_satnav_fix(p);
            p.selection.SelectedSlot = 0;
            draw_map_for_view(p);
            break;
        case SensorRead::Nmea:
            read_gps_port(p);
            break;
        case SensorRead::Weather:
        case SensorRead::Df:
            p.sensors.LastSensorRead = now;
            if (is_set(p.settings.WxStation))
                read_wx_station(p);
            else
                read_df_unit(p);
            store_own_reading(p);
            break;
    }
    return gathered || port->bytes_waiting() < before;
}

// The gateway beside the TNC: the lines intake read go up, the network's
// lines come in. True when it took lines from the network.
bool gateway_run(Program& p) {
    if (!p.gateway.Link) return false;
    for (const std::string& line : p.packets.HeardLines) gateway_heard_on_air(p, line);
    p.packets.HeardLines.clear();
    return gateway_pass(p);
}

}  // namespace

bool tick_due(float now, float tick_time) { return std::fabs(now - tick_time) > kTickPeriod; }

bool pending_fix_due(float now, float pending_fix_time) {
    return pending_fix_time != 0 && now - pending_fix_time > 1.0f;
}

SensorRead choose_sensor_read(const Settings& s, const SensorState& st, int bytes_waiting,
                              float now) {
    if (is_set(s.SatNavReceiver)) return bytes_waiting > 32 ? SensorRead::SatNav : SensorRead::None;
    if (is_set(s.GpsOnSensorPort)) {
        const bool due = std::fabs(now - st.LastNmeaRead) > s.SensorPollPeriod;
        return bytes_waiting > 40 && due ? SensorRead::Nmea : SensorRead::None;
    }
    if (is_set(s.WxStation) || is_set(s.DfUnit)) {
        if (bytes_waiting <= 1 || std::fabs(now - st.LastSensorRead) <= s.SensorPollPeriod)
            return SensorRead::None;
        return is_set(s.WxStation) ? SensorRead::Weather : SensorRead::Df;
    }
    return SensorRead::None;
}

bool loop_pass(Program& p) {
    bool busy = false;
    p.core.LastErrorCode = 0;

    if (tick_due(p.io.clock.seconds(), p.core.TickTime)) tick(p);
    if (pending_fix_due(p.io.clock.seconds(), p.core.PendingFixTime)) commit_pending_fix(p);
    watch_tnc_port(p);
    if (tnc_intake(p)) busy = true;
    show_tnc_port_notice(p);
    if (gateway_run(p)) busy = true;
    poll_keyboard(p);
    if (sensor_read(p)) busy = true;
    return busy;
}

void run_loop(Program& p) {
    for (;;) {
        // A busy pass does not sleep, but the watcher (screenshots, signals)
        // still gets its look, so that a flood from the TNC cannot starve it.
        const bool busy = loop_pass(p);
        if (p.io.idle) p.io.idle(busy ? 0 : loop_rest_ms(p));
    }
}

int loop_rest_ms(Program& p) {
    const float now = p.io.clock.seconds();
    float rest = kLongestRest;
    rest = std::min(rest, p.core.TickTime + kTickPeriod - now);
    if (p.core.PendingFixTime != 0) rest = std::min(rest, p.core.PendingFixTime + 1.0f - now);
    if (p.map.View.StatusPending) rest = std::min(rest, p.core.LastKeyTime + kStatusDelay - now);
    // One millisecond more: each of these is due only once its time is passed.
    return rest <= 0 ? 0 : static_cast<int>(std::ceil(rest * 1000.0f)) + 1;
}
