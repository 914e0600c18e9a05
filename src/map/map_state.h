#pragma once
// State of the map subsystem.

struct MapState {};
