#pragma once
// State of the sensors subsystem.

struct SensorState {};
