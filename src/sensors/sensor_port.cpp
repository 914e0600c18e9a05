// First cut: these do nothing yet; the subsystem fills them in.
#include "sensors/sensor_port.h"

void commit_pending_fix(Program&) {}
void read_satnav_fix(Program&) {}
void read_nmea_fix(Program&) {}
void read_weather_station(Program&) {}
void read_df_unit(Program&) {}
void expire_df_beam(Program&) {}
void store_own_reading(Program&) {}
