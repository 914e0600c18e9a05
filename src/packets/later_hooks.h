#pragma once
// What intake and the position store hand on to other parts of the program:
// the message window, mail, the list screens, Morse, the terminal, the NMEA
// decoder, the weather display, the map and the log files. Each is a small
// function here so that the real one can take its place without touching
// intake; until then they do nothing (or the harmless default noted).
// Plotting a stored station is the map's own plot_station (map/plotting.h).

#include <string>

struct Program;

namespace hooks {

// The message window was changed by a received message.
void show_message_window(Program& p);
// An ack or rej for one of this station's lines: sender9, the line number
// character, "ACK" or "REJ".
void acknowledge_line(Program& p, const std::string& sender9, const std::string& number,
                      const std::string& kind);
// A message between other stations; c is the column of the header's ":".
void store_mail(Program& p, const std::string& line, int c);
// A beacon text was stored or changed for a LatestList slot.
void refresh_latest_line(Program& p, int latest_slot, bool same_text);
// A new log entry, announced as Morse ("de " + entry).
void announce_in_morse(Program& p, const std::string& text);
// The last line of a burst was a connect notice.
void open_tnc_terminal(Program& p, const std::string& notice);

// NMEA: a line on the TNC port while NmeaOnTncPort is set; a "$GPVTG" line;
// a packet whose information field may be a GGA body without its "$GPGGA,"
// (may rewrite the line and make the data type "$"); an NMEA sentence inside
// a packet, sent by the station with this key.
void nmea_from_tnc_port(Program& p, const std::string& line);
void amend_with_vtg(Program& p, const std::string& line, int c);
void complete_gga_body(Program& p, std::string& line, int c, char& data_type);
void decode_nmea_packet(Program& p, const std::string& line, int c, const std::string& key);

// A position was stored in this PositList slot: the weather display may show it.
void refresh_weather_display(Program& p, int slot);
// After a stored station was plotted on the map: re-centre the map ahead of
// the tracked station when it has left its limits, then redraw the overlays.
void auto_track(Program& p, int slot);
void redraw_map_overlays(Program& p);

// The full logs are written to their files (files/logs.cpp). They return false when the file
// could not be written (the tables are then kept as they are, if there is room).
bool save_beacon_log(Program& p);
bool save_track_history(Program& p);

}  // namespace hooks
