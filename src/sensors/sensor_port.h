#pragma once
// Reading the sensor port.

#include "core/program.h"

void commit_pending_fix(Program& p);
void read_satnav_fix(Program& p);
void read_nmea_fix(Program& p);
void read_weather_station(Program& p);
void read_df_unit(Program& p);
// Drops a DF beam heading older than three hours (called at each new hour).
void expire_df_beam(Program& p);
// After a weather or DF reading: copies the OwnRecord into the WorkRecord and
// stores it through the movement test for slot 0.
void store_own_reading(Program& p);
