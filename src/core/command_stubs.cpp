// Commands whose subsystem has not been built yet: each does nothing, so its
// key does nothing and says nothing. Whoever builds one deletes its line here.
#include "core/commands.h"

void list_hooked_commands(Program&) {}
void posits_hooked_commands(Program&) {}
void show_beacon_text(Program&) {}
void edit_beacon_text(Program&) {}
void send_ping(Program&) {}
void send_wx_query(Program&) {}
void show_sending(Program&) {}
void make_report_due_now(Program&) {}
void show_aea_notes(Program&) {}
void setup_wide_digipeater(Program&) {}
void terminal_mode(Program&) {}
void edit_via_path(Program&) {}
void hook_station_at_cursor(Program&) {}
void silence_alarm(Program&) {}
void select_next_station(Program&) {}
void select_previous_station(Program&) {}
void select_next_weather_station(Program&) {}
void delete_hooked_station(Program&) {}
void move_or_edit_selected(Program&) {}
void add_station_at_cursor(Program&) {}
void add_station_at_typed_position(Program&) {}
void enter_own_position(Program&) {}
void select_own_station(Program&) {}
