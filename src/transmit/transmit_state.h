#pragma once
// State of the transmit subsystem: the schedules of this station's reports.

struct TransmitState {
    float BeaconNextSend = 0;
    float BeaconPeriod = 60;
    float ReportNextSend = 0;
    float ReportPeriod = 30;
};
