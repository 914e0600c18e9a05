#pragma once
// State of the transmit subsystem: this station's decaying schedules and the
// TNC command the next beacon cycle carries.

#include <string>

struct TransmitState {
    float BeaconNextSend = 0;
    float BeaconPeriod = 60;
    float ReportNextSend = 0;
    float ReportPeriod = 30;

    float ObjectsToGo = 0;  // earliest next-send time of the objects sent (display only)
    float ObjectsPending = 0;
    float LastPassTime = 0;

    // One TNC command for the next beacon cycle: the TNC's own beacon text
    // ("BT ...") when the own position changed.
    std::string PendingTncCommand;
};
