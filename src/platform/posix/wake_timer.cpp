/*
 * Wraps a one-shot monotonic timerfd, created on first use, that each arm() call sets anew.
 */
#include "platform/posix/wake_timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

WakeTimer::~WakeTimer() {
    if (fd_ >= 0) ::close(fd_);
}

int WakeTimer::descriptor() {
    if (fd_ < 0) fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    return fd_;
}

int WakeTimer::arm(double seconds) {
    if (descriptor() < 0) return -1;
    itimerspec when{};
    if (std::isfinite(seconds)) {
        const double s = std::clamp(seconds, 0.0, 86400.0);
        when.it_value.tv_sec = static_cast<time_t>(s);
        // The fraction becomes nanoseconds: 2.25 gives 2 s and 250000000 ns.
        when.it_value.tv_nsec = static_cast<long>((s - std::floor(s)) * 1e9);
        // An all-zero time would disarm the timer instead of firing it, which is how a non-finite
        // value disarms it above.
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec < 1000000)
            when.it_value.tv_nsec = 1000000;  // due now: readable after a millisecond
    }
    ::timerfd_settime(fd_, 0, &when, nullptr);
    return fd_;
}
