#pragma once
// Reading the sensor port.

#include "core/program.h"

void commit_pending_fix(Program& p);
void read_satnav_fix(Program& p);
void read_nmea_fix(Program& p);
void read_weather_station(Program& p);
void read_df_unit(Program& p);
