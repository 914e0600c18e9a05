#pragma once
// Reading monitored lines from the TNC port and deciding what each one is.

#include <string_view>

#include "core/program.h"

// Drains the TNC port: every monitored line is parsed, recorded and decoded,
// and StatusTag says what became of it.
void packet_intake(Program& p);

// A line from the relay network through the gateway, heard as a line from
// the TNC is (tables, lists, map). What intake would write to the TNC for it
// (an acknowledgement) is left in NetworkReplies for the network, and a query
// in it is not answered: the answer would go on the air.
void intake_network_line(Program& p, std::string_view line);

// Writes a text on row 25 from column 1 or 5, cut to 80 minus the column;
// from column 5 the row is first cleared. Row 25 is left alone while the map
// borders are shown, while raw echo is on or while a station is hooked.
void show_status_text(Program& p, int column, std::string_view text);

// A query brings this station's reports forward: the beacon and own report
// within 10 s plus up to 60 s (120 s on HF) times the spread (1 for a general
// query, 0 for one addressed to this station), the objects and message lines
// a little after. No time is ever moved later.
void answer_query(Program& p, float spread);

// An object packet (a 9-character name, "*", a time-stamped position) is
// rewritten as if the object had sent it, with "<" + the last three
// characters of the sender + ">" where columns 76-80 of its record will be.
void rewrite_object_line(MonitoredPacket& m);
