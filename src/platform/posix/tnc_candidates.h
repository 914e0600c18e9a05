#pragma once
// Where a TNC may be on this computer: USB serial adapters and modems
// (/dev/serial/by-id/*, /dev/ttyUSB*, /dev/ttyACM*) and a KISS TNC (a
// soundcard modem, say) answering on localhost port 8001.

#include <string>
#include <vector>

std::vector<std::string> find_tnc_candidates();

// Where a sensor may be: a gpsd answering on localhost port 2947
// ("gpsd:localhost"), then the same serial devices.
std::vector<std::string> find_sensor_candidates();
