/*
 * Decides in each pass which of the beacon, the own report and the objects are due, and calls
 * their senders. Each schedule is a period and a next-send time in clock seconds: sending normally
 * stretches the period up to a ceiling, while the setters at the end shorten it or make the item
 * due at once. The steps share LastPassTime and the "T" in CommandKey, which makes everything due
 * for one pass. The midnight check must run before LastPassTime is overwritten, and the ToGo
 * values must be reset before the objects are visited.
 */
#include "transmit/scheduler.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "core/commands.h"
#include "core/prompts.h"
#include "core/tnc_reply.h"
#include "stations/tables.h"
#include "transmit/senders.h"

namespace {

constexpr float kBeaconCeiling = 900;
constexpr float kReportCeiling = 750;
constexpr float kObjectCeiling = 600;

float now(Program& p) { return p.io.clock.seconds(); }
bool transmit_now_key(const Program& p) { return p.core.CommandKey == "T"; }

// 1. The clock passed midnight: every schedule continues from 0 with its period.
void midnight(Program& p, float t) {
    TransmitState& x = p.transmit;
    // Midnight shows as a clock that ran backwards. With a last pass at 86390 and a time of 5 now,
    // a beacon planned for 86500 would never come due, so it is moved to its period, say 900.
    if (x.LastPassTime <= t) return;
    x.BeaconNextSend = x.BeaconPeriod;
    x.ReportNextSend = x.ReportPeriod;
    for (int i = 1; i <= kLastOutSlot; ++i) {
        slot_of(p.messaging.OutNextSend, i) = slot_of(p.messaging.OutPeriod, i);
    }
    for (int k = 1; k <= std::min(p.tables.PositCount, kMaxPosits); ++k) {
        slot_of(p.tables.PositNextSend, k) = slot_of(p.tables.PositPeriod, k);
    }
}

// 4. The beacon; a "T" transmission leaves its schedule as it was.
void beacon_step(Program& p, float t) {
    TransmitState& x = p.transmit;
    // The comparison is strict: an item set to the current time goes out in the first pass with a
    // later clock value.
    if (!(x.BeaconNextSend < t || transmit_now_key(p))) return;
    send_beacon(p);
    if (transmit_now_key(p)) return;
    // From 8 the period runs 18, 38, 78, 158, 318, 638 and then stays at 900.
    x.BeaconPeriod = std::min(2 * x.BeaconPeriod + 2, kBeaconCeiling);
    x.BeaconNextSend = t + x.BeaconPeriod;
}

bool has_position_sensor(const Settings& s) {
    return is_set(s.GpsOnSensorPort) || is_set(s.SatNavReceiver) || is_set(s.NmeaOnTncPort);
}

// 5. The own position report; "T" reschedules it too, without the doubling.
void report_step(Program& p, float t) {
    TransmitState& x = p.transmit;
    const Settings& s = p.settings;
    if (!(x.ReportNextSend < t || transmit_now_key(p))) return;
    const bool changed = send_own_report(p);
    if (changed) {
        // A changed report restarts the schedule at a short period. An unchanged one stretches it,
        // except on "T", where the period is kept.
        x.ReportPeriod = has_position_sensor(s) ? s.SensorSendPeriod : 8;
    } else if (!transmit_now_key(p)) {
        x.ReportPeriod = 2 * x.ReportPeriod + 2;
    }
    x.ReportPeriod = std::min(x.ReportPeriod, kReportCeiling);
    // Comes after the ceiling on purpose of order: here SensorSendPeriod applies in full, while
    // the one chosen above for a position sensor is held to 750.
    if (is_set(s.WxStation) || is_set(s.DfUnit)) x.ReportPeriod = s.SensorSendPeriod;
    x.ReportNextSend = t + x.ReportPeriod;
}

// The three-character time left of the ToGo box.
std::string togo_text(float seconds_left) {
    const auto t = static_cast<long>(std::floor(seconds_left));
    // Overdue times show without their sign. Examples: 98 gives "98", 99 gives "1m", 599 gives
    // "9m" and 600 gives ">9".
    if (t < 99) return text::left(std::to_string(t < 0 ? -t : t), 2);
    if (t < 600) return std::to_string(t / 60) + "m";
    return ">9";
}

bool tnc_on_line(Program& p) {
    if (!is_set(p.settings.TncPresent)) return false;
    SerialPort* port = tnc_port(p);
    return port && port->is_open();
}

}  // namespace

std::string togo_field(float seconds_left) { return togo_text(seconds_left); }

bool object_sent_by_this_station(const Program& p, int k) {
    if (!is_set(p.settings.UpFlag)) return false;
    // Column 18 of a record holds its kind, the same column that send_objects replaces with "*".
    const char kind = text::at(slot_of(p.tables.PositList, k), 18);
    return kind == '+' || (kind == '*' && is_set(p.keys.NetControl));
}

// More than a test: it also marks objects as pending and pulls ObjectsToGo down to the nearest
// send time. Call it only for objects this station sends, or the ToGo box counts foreign ones.
bool object_due(Program& p, int k) {
    TransmitState& x = p.transmit;
    const float t = p.transmit.LastPassTime;
    x.ObjectsPending = kTrue;
    const float u = slot_of(p.tables.PositNextSend, k) - t;
    // With t at 1000 and ObjectsToGo at 1600, an object due at 1045 lowers it to 1045; a later one
    // due at 1200 leaves it there.
    if (u > 0 && u < x.ObjectsToGo - t) x.ObjectsToGo = t + u;
    return (slot_of(p.tables.PositNextSend, k) < t && is_set(p.settings.TransmitEnabled)) ||
           transmit_now_key(p);
}

void object_was_sent(Program& p, int k) {
    if (transmit_now_key(p)) return;
    const float t = p.transmit.LastPassTime;
    float& period = slot_of(p.tables.PositPeriod, k);
    // Grows more slowly than the beacon: 8, 14, 23, 36.5, up to 600.
    period = std::min(1.5f * period + 2, kObjectCeiling);
    slot_of(p.tables.PositNextSend, k) = t + period;
    p.transmit.ObjectsToGo = t + period;
}

void transmit_pass(Program& p) {
    const float t = now(p);
    midnight(p, t);
    p.transmit.LastPassTime = t;
    // Without a TNC there is nothing to send through, "T" or not.
    const bool on_air = transmit_now_key(p) || is_set(p.settings.TransmitEnabled);
    if (on_air && is_set(p.settings.TncPresent)) {
        beacon_step(p, t);
        report_step(p, t);
        // The farthest possible value, which object_due then lowers slot by slot.
        p.transmit.ObjectsToGo = t + kObjectCeiling;
        p.transmit.ObjectsPending = kFalse;
        send_objects(p);
        message_pass(p);
        show_togo(p);
    }
    // Cleared last because the steps above still read it, and in every pass, so a "T" that could
    // not be sent does not linger.
    p.core.CommandKey.clear();
}

void show_togo(Program& p) {
    Display& d = p.io.display;
    const TransmitState& x = p.transmit;
    const float t = now(p);
    int clock_column = 72;
    // A TNC whose port could not be opened counts as none: no countdown.
    if (tnc_on_line(p)) {
        clock_column = 52;
        d.locate(1, 60);
        d.print(" ToGo:" + text::blanks(15), false);
        std::string s =
            "B" + togo_text(x.BeaconNextSend - t) + " P" + togo_text(x.ReportNextSend - t);
        // Absent fields become four blanks, which wipe what an earlier call printed there.
        s += is_set(x.ObjectsPending) ? " O" + togo_text(x.ObjectsToGo - t) : text::blanks(4);
        s += p.messaging.OutCount > 0 && is_set(p.messaging.MessagesPending)
                 ? " M" + togo_text(p.messaging.MessagesToGo - t)
                 : text::blanks(4);
        d.locate(1, 66);
        d.print(s, false);
    }
    d.locate(1, clock_column);
    d.print("At " + text::cols(p.core.HeardTime, 3, 6) + (p.settings.UtcOffset == 0 ? "z" : " "),
            false);
    // A text column is 8 pixels wide, so the box starts at 404 for column 52 and at 564 for column
    // 72.
    d.box(8 * clock_column - 12, 0, d.width() - 1, row_line(p, 1) - 1, 12);
    // Slot 0 counts as tracked too; only a negative value means none.
    if (p.tables.TrackedSlot >= 0) {
        const std::string notice = " AUTO-TRACK MODE IS ON ";
        d.locate(1, 23);
        d.print(notice, false);
        d.box(8 * 22 - 2, 0, 8 * (22 + static_cast<int>(notice.size())) + 1, row_line(p, 1) - 1,
              12);
    }
    d.locate(1, 60);
}

void beacon_text_changed(Program& p) {
    p.transmit.BeaconPeriod = 8;
    p.transmit.BeaconNextSend = now(p);
}

// The 5 matters only if the report turns out unchanged, when it stretches to 12. A changed report
// gets its new period in report_step.
void own_station_moved(Program& p) {
    p.transmit.ReportPeriod = 5;
    p.transmit.ReportNextSend = now(p);
}

void df_bearing_typed(Program& p) { own_station_moved(p); }

void sensor_period_entered(Program& p) { p.transmit.ReportNextSend = now(p); }

void weather_report_typed(Program& p) {
    p.transmit.BeaconPeriod = 15;
    p.transmit.ReportPeriod = 15;
    p.transmit.BeaconNextSend = now(p);
    p.transmit.ReportNextSend = now(p);
}

void object_placed(Program& p, int posit_slot) {
    // Slot 0 is the own station, which has its own schedule in TransmitState.
    if (posit_slot < 1 || posit_slot > kMaxPosits) return;
    p.tables.PositPeriod[static_cast<size_t>(posit_slot)] = 8;
    p.tables.PositNextSend[static_cast<size_t>(posit_slot)] = now(p);
}

void object_moved(Program& p, int posit_slot) {
    if (posit_slot < 1 || posit_slot > kMaxPosits) return;
    p.tables.PositPeriod[static_cast<size_t>(posit_slot)] = 5;
    p.tables.PositNextSend[static_cast<size_t>(posit_slot)] = now(p);
}

void weather_query_heard(Program& p) {
    // The random delay keeps stations that heard the same query from answering together. The
    // period stays as it is.
    p.transmit.ReportNextSend = now(p) + 10.0f * p.io.clock.random();
}

void make_report_due_now(Program& p) { sensor_period_entered(p); }
