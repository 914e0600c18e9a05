#pragma once
// State of the tnc subsystem: the terminal mode.

#include <string>

struct TncState {
    // The top line of the terminal screen: "Entering CMD: mode..." when the
    // operator asked, or the TNC's "*** CONNECTED to ..." line.
    std::string ConnectNotice;
    // A backspace was typed: the TNC's lone "\" echo of it is not shown.
    float EchoSuppress = 0;
};
