// Commands whose subsystem has not been built yet: each does nothing, so its
// key does nothing and says nothing. Whoever builds one deletes its line here.
#include "core/commands.h"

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
