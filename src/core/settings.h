#pragma once
// Every setting and toggle of the program. Numbers are 32-bit floats; a flag
// is -1 when true and 0 when false and counts as set when it is not 0.

#include <string>

inline constexpr float kTrue = -1.0f;
inline constexpr float kFalse = 0.0f;
inline bool is_set(float flag) { return flag != 0.0f; }
inline float flag(bool on) { return on ? kTrue : kFalse; }

struct Settings {
    // --- persistent: read from and written to the configuration file ---
    std::string MyCall;   // upper case, blank-padded to 9
    std::string TncPort;  // "COM1:", "COM2:" or "NONE"
    std::string TncDriver = "TNC";
    float TncIsAea = 0;
    float TncPresent = 0;
    std::string TncBaud;
    float SatNavReceiver = 0;
    float MapCenterLon = 0;
    float MapCenterLat = 0;
    float MapRange = 0;
    std::string SpareText;
    std::string ViaPath = "RELAY";
    float HfBand = 0;
    float GpsOnSensorPort = 0;
    std::string SensorPort;
    float NmeaOnTncPort = 0;
    std::string SensorBaud;
    float WxStation = 0;
    float DfUnit = 0;
    float RainGauge = 0;
    float SensorPollPeriod = 30;
    float SensorSendPeriod = 600;
    float UtcOffset = 0;
    float Quiet = 0;
    // Line 13 of the configuration file: not used, written back as read.
    std::string ConfigReserved;
    // Set by the first-run questions until an own position is entered or received.
    float OwnPositionUnset = 0;

    // --- toggles: not stored, shown on the status line ---
    float TransmitEnabled = kTrue;
    float BeaconsOnly = kTrue;
    float CwAnnounce = 0;
    float DeadReckoning = kTrue;
    float LogEnabled = kTrue;
    float UpFlag = kTrue;
    float DfDisplay = kTrue;
    float RawEcho = 0;
    float ScreenSaver = 0;
    float FinePositionFilter = 0;

    // --- fixed at start ---
    int MaxPosits = 80;
    int MaxLatest = 60;
    int MaxMaps = 120;
};
