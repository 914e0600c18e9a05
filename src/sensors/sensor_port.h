#pragma once
// Reading the sensor port: a GPS or Loran-C receiver (NMEA-0183), a
// satellite-navigation receiver with its own lines, a weather station, a
// Doppler DF unit.

#include <string>

#include "core/program.h"
#include "sensors/nmea.h"

// Lines of the satellite-navigation receiver, each through decode_satnav.
void read_satnav_fix(Program& p);
// One LAT, LON or SPEED line of that receiver; a SPEED line makes the OwnRecord.
void decode_satnav(Program& p, const std::string& line);
// The NMEA receiver's sentences: only the newest are kept first, then lines
// are read for at most 3 seconds, until an RMC (or a VTG after a fix).
void read_gps_port(Program& p);
void read_wx_station(Program& p);
void read_df_unit(Program& p);
// Drops a temporary DF beam heading older than three hours (called at each new hour).
void expire_beam_heading(Program& p);
// After a weather or DF reading: copies the OwnRecord into the WorkRecord and
// stores it through the movement test for slot 0.
void store_own_reading(Program& p);

// Says on row 1 when the sensor port's device reports something new (a
// gpsd connection lost or back), and takes its error so that it is not kept.
void watch_sensor_port(Program& p, SerialPort& port);

// The bytes of the sensor port up to the next carriage return, without it;
// the line feed that ended the previous line stays in front. False when no
// whole line has arrived yet. A run of over 300 bytes without a carriage
// return is thrown away (a wrong port speed, or not a line device).
bool take_sensor_line(Program& p, SerialPort& port, std::string& line);
// Bytes waiting on the port plus those read but not yet taken as a line.
int sensor_bytes_waiting(Program& p, SerialPort& port);
// Moves what waits on the port into the line buffer, which keeps only the
// newest whole lines (under 500 bytes): between two reads of a receiver that
// talks all the time, what it said last is what counts. True when bytes
// were taken from the port.
bool keep_newest_sentences(Program& p, SerialPort& port);
