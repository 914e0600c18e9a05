#pragma once
// The decaying schedules of this station's reports. Other parts of the
// program change a schedule only through the setters below.

#include <string>

#include "core/program.h"

void show_togo(Program& p);
void transmit_pass(Program& p);

// A new beacon text: period 8, due at once.
void beacon_text_changed(Program& p);
// The own station placed or moved by hand: period 5, due at once.
void own_station_moved(Program& p);
// A DF bearing typed: period 5, due at once.
void df_bearing_typed(Program& p);
// SensorSendPeriod entered: the own report is due at once.
void sensor_period_entered(Program& p);
// A weather report typed: beacon and own report both period 15, due at once.
void weather_report_typed(Program& p);
// An object placed, or marked for sending while UpFlag is set: period 8, due at once.
void object_placed(Program& p, int posit_slot);
// An object moved: period 5, due at once.
void object_moved(Program& p, int posit_slot);
// "?WX?" heard: the own report goes out within 10 seconds.
void weather_query_heard(Program& p);

// --- the objects' part of the pass, for the object sender ---
// True when this station sends PositList slot k: its own object ("+"), or
// any object ("*") under NETCON, and only while UpFlag is set.
bool object_sent_by_this_station(const Program& p, int k);
// Slot k counts as pending in the ToGo box; true when it is due in this pass.
bool object_due(Program& p, int k);
// Slot k was sent: its period stretches (not on "T").
void object_was_sent(Program& p, int k);
// The ToGo box's three-character form of a number of seconds left.
std::string togo_field(float seconds_left);
