#pragma once
// State of the sensors subsystem.

struct SensorState {
    float LastNmeaRead = 0;    // clock time of the last NMEA fix read
    float LastSensorRead = 0;  // clock time of the last weather or DF read
};
