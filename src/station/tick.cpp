#include "core/tick.h"

#include "core/commands.h"
#include "core/time_stamps.h"
#include "core/tnc_reply.h"
#include "core/wait.h"
#include "editing/selection.h"
#include "sensors/sensor_port.h"
#include "stations/tables.h"
#include "transmit/scheduler.h"
#include "transmit/tnc_write.h"

namespace {

constexpr float kScreenSaverDelay = 180.0f;

void sound_alarm(Program& p) {
    for (int i = 0; i < 10; ++i) {
        p.io.speaker.tone(2000.0f, 1.0f);
        wait_seconds(p, 0.1f);
    }
}

void screen_saver(Program& p) {
    if (!is_set(p.settings.ScreenSaver)) return;
    if (seconds_since(p, p.core.LastKeyTime) <= kScreenSaverDelay) return;
    p.io.display.cls();
    p.messaging.MessageWindowShown = 0;
    p.io.display.print("ScrnSaved...", false);
}

// The start-up query asks the other stations to send their reports: those
// in range of the radio, so it is never sent to the relay network.
void send_query(Program& p) {
    SerialPort* port = tnc_port(p);
    if (!port || !port->is_open() || !port->on_the_air()) return;
    show_sending(p);
    write_tnc_line(p, "?TEKO?");
}

}  // namespace

void tick(Program& p) {
    CoreState& c = p.core;
    StationTables& t = p.tables;
    Settings& s = p.settings;

    // 1. the time stamps
    c.TickTime = p.io.clock.seconds();
    refresh_time_stamps(p);

    // 2. a new hour
    const int column = t.HourColumn >= 0 && t.HourColumn < 26 ? t.HourColumn : 1;
    if (c.Hour != t.HourlyCounts[static_cast<std::size_t>(column)][0]) {
        hour_rollover(p);
        expire_beam_heading(p);
    }

    // 3.-4. the station alarm
    if (is_set(t.AlarmActive)) sound_alarm(p);
    if (is_set(t.AlarmActive) && p.selection.SelectedSlot != t.AlarmSlot) {
        p.selection.SelectedSlot = t.AlarmSlot;
        show_selected(p);
    }

    // 5. an AEA TNC cannot filter by destination
    if (is_set(s.TncIsAea)) s.BeaconsOnly = kFalse;

    // 6. the screen saver
    screen_saver(p);

    // 7. the ToGo box and whatever is due to be sent
    show_togo(p);
    transmit_pass(p);

    // 8. the start-up query, on the first ticks
    if (c.QueryRepeats > 0 && is_set(s.TransmitEnabled) && is_set(s.TncPresent)) {
        send_query(p);
        --c.QueryRepeats;
    }

    // 9. answers to queries wait longer on HF
    c.QueryRepeatFactor = is_set(s.HfBand) ? 2.0f : 1.0f;
}
