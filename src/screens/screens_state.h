#pragma once
// State of the screens subsystem.

struct ScreenState {};
