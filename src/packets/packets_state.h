#pragma once
// State of the packets subsystem.

struct PacketState {};
