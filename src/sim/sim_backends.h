#pragma once
// The simulators' backends for the serial backend chooser
// (links/serial_backends.h):
//   sim:FILE, sim:gen[,OPTIONS]    the simulated TNC (sim/sim_serial_port.h)
//   sim-gps:..., sim-wx, sim-df    simulated sensor devices (sim/sensors/sim_sensor_port.h)
// main registers them before it makes the ports; doing it again does no harm.

void register_sim_backends();
