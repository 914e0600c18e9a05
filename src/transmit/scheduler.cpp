#include "transmit/scheduler.h"

#include "stations/tables.h"

// First cut: the pass and the ToGo box are filled in with the senders.
void show_togo(Program&) {}
void transmit_pass(Program&) {}

namespace {
float now(Program& p) { return p.io.clock.seconds(); }
}  // namespace

void beacon_text_changed(Program& p) {
    p.transmit.BeaconPeriod = 8;
    p.transmit.BeaconNextSend = now(p);
}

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
    p.transmit.ReportNextSend = now(p) + 10.0f * p.io.clock.random();
}
