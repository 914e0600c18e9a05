#pragma once
// The computer's clock in local time, as the station reads it.

#include <memory>

#include "platform/clock.h"

std::unique_ptr<Clock> make_real_clock();
