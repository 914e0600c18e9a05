#include "core/loop.h"

#include <cmath>

#include "core/keyboard_dispatch.h"
#include "core/tick.h"
#include "core/tnc_reply.h"
#include "map/map_screen.h"
#include "packets/intake.h"
#include "sensors/sensor_port.h"

namespace {

constexpr float kTickPeriod = 5.0f;
constexpr int kIdleMs = 10;

// True when intake took bytes from the port: more may be waiting, so the loop
// must not idle. A pass that consumed nothing idles, whatever else it did.
bool tnc_intake(Program& p) {
    if (!is_set(p.settings.TncPresent)) return false;
    SerialPort* port = tnc_port(p);
    if (!port || !port->is_open()) return false;
    const int before = port->bytes_waiting();
    if (before > 9 && p.settings.TncDriver == "TNC") {
        packet_intake(p);
        return port->bytes_waiting() < before;
    }
    return false;
}

// The sensor port: the first matching device only. Like intake, true when
// bytes were taken, so that the loop only idles when nothing was consumed.
bool sensor_read(Program& p) {
    const Settings& s = p.settings;
    SerialPort* port = p.io.port(s.SensorPort);
    if (!port || !port->is_open()) return false;
    const float now = p.io.clock.seconds();
    SensorState& st = p.sensors;
    if (is_set(s.SatNavReceiver)) {
        if (port->bytes_waiting() <= 32) return false;
        const int before = port->bytes_waiting();
        read_satnav_fix(p);
        p.selection.SelectedSlot = 0;
        draw_map_for_view(p);
        return port->bytes_waiting() < before;
    }
    if (is_set(s.GpsOnSensorPort)) {
        if (port->bytes_waiting() <= 40 || std::fabs(now - st.LastNmeaRead) <= s.SensorPollPeriod)
            return false;
        const int before = port->bytes_waiting();
        read_nmea_fix(p);
        return port->bytes_waiting() < before;
    }
    if (is_set(s.WxStation) || is_set(s.DfUnit)) {
        if (port->bytes_waiting() <= 1 || std::fabs(now - st.LastSensorRead) <= s.SensorPollPeriod)
            return false;
        st.LastSensorRead = now;
        const int before = port->bytes_waiting();
        if (is_set(s.WxStation))
            read_weather_station(p);
        else
            read_df_unit(p);
        store_own_reading(p);
        return port->bytes_waiting() < before;
    }
    return false;
}

}  // namespace

bool loop_pass(Program& p) {
    bool busy = false;
    p.core.LastErrorCode = 0;

    const float now = p.io.clock.seconds();
    // The absolute difference lets the tick fire at once after midnight.
    if (std::fabs(now - p.core.TickTime) > kTickPeriod) tick(p);
    // No absolute value here: the fix decoder clears the pending time itself.
    if (p.core.PendingFixTime != 0 && p.io.clock.seconds() - p.core.PendingFixTime > 1.0f)
        commit_pending_fix(p);
    if (tnc_intake(p)) busy = true;
    poll_keyboard(p);
    if (sensor_read(p)) busy = true;
    return busy;
}

void run_loop(Program& p) {
    for (;;) {
        if (!loop_pass(p) && p.io.idle) p.io.idle(kIdleMs);
    }
}
