#pragma once
// State of the transmit subsystem: this station's decaying schedules.

struct TransmitState {
    float BeaconNextSend = 0;
    float BeaconPeriod = 60;
    float ReportNextSend = 0;
    float ReportPeriod = 30;
};
