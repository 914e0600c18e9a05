#pragma once
// State of the transmit subsystem.

struct TransmitState {};
