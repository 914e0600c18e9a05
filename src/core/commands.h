#pragma once
// The commands the keys reach, by the subsystem that owns them and defines
// them. The key tables of the dispatcher point at these.

#include "core/program.h"

// A command as the key tables hold it.
using Command = void (*)(Program&);

// --- station tables and lists ---
void order_lists(Program& p);
void kill_old_beacons(Program& p);
void clear_lists(Program& p);
void show_latest(Program& p);  // "F" in CommandKey asks for full-width lines
void show_when_heard(Program& p);
void show_digis(Program& p);
void show_all_beacons(Program& p);
void show_posits(Program& p);
void move_list_cursor(Program& p, int step);  // -1 up, 0 back to the first data row, +1 down
void list_hooked_commands(Program& p);        // Return on an LS list
void posits_hooked_commands(Program& p);      // Return on the POSITS list

// --- transmission ---
void show_beacon_text(Program& p);
void edit_beacon_text(Program& p);
void send_ping(Program& p);
void send_wx_query(Program& p);
// The "Sending to TNC" notice, tone and pause that come before every packet.
void show_sending(Program& p);
void make_report_due_now(Program& p);  // the own position report goes out on the next pass

// --- messaging ---
void erase_message(Program& p);
void message_pass(Program& p);
void draw_message_window(Program& p);
void compose_message(Program& p);
void remove_oldest_mail(Program& p);
void read_mail(Program& p);

// --- TNC ---
void show_aea_notes(Program& p);
void quit_program(Program& p);
void setup_wide_digipeater(Program& p);
void terminal_mode(Program& p);
void edit_via_path(Program& p);

// --- sensors ---
void enter_beam_heading(Program& p);
void redraw_df_overlay(Program& p);
void enter_weather_by_hand(Program& p);

// --- map ---
void map_features_menu(Program& p);
void swap_previous_map(Program& p);
void choose_just_symbols(Program& p);  // J
void redraw_dead_reckoned(Program& p);

// --- cursor, hook and editing ---
void hook_station_at_cursor(Program& p);
void silence_alarm(Program& p);  // U: also shows the cursor position on row 22
void select_next_station(Program& p);
void select_previous_station(Program& p);
void select_next_weather_station(Program& p);
void delete_hooked_station(Program& p);
void move_or_edit_selected(Program& p);  // Ins
void add_station_at_cursor(Program& p);
void add_station_at_typed_position(Program& p);
void enter_own_position(Program& p);
void select_own_station(Program& p);  // slot 0 selected, its symbol redrawn, the cursor on it

// --- files ---
void reload_backup(Program& p);
void reload_standard_backup(Program& p);
void save_backup(Program& p);
void write_beacon_log_if_full(Program& p);
void replay_track_history(Program& p);
void import_nws_data(Program& p);
void import_nws_positions(Program& p);

// --- screens ---
void show_help(Program& p);
void show_info_screen(Program& p);
void view_mode(Program& p);
