#pragma once
// State of the sensors subsystem.

#include <string>

struct SensorState {
    float LastNmeaRead = 0;    // clock time of the last NMEA fix read
    float LastSensorRead = 0;  // clock time of the last weather or DF read

    // Bytes read from the sensor port but not yet taken as a line.
    std::string LineBuffer;

    // The GGA or GLL fix waiting for a VTG (PendingFixTime in CoreState says
    // whether one waits): its record and the key of its PositList slot.
    std::string PendingRecord;
    std::string PendingKey;

    // The satellite-navigation receiver's last latitude and longitude texts.
    std::string SatNavLatitude = "/0000.00N";
    std::string SatNavLongitude = "/00000.00W";

    // The PositList slot the weather display on row 1 shows last; -1 before any.
    int WeatherSlot = -1;

    // What the sensor port's device said last (shown on row 1 when it changes).
    std::string PortNotice;

    // When a temporary typed DF bearing was entered; 0 when none waits to expire.
    float DfTime = 0;
};
