/*
 * Keeps a date and a count of seconds since midnight in memory, so time passes by calls to set()
 * and advance() and not by the system clock. The date, time and seconds readers all draw on these
 * same fields.
 */
#include <cmath>
#include <cstdio>

#include "platform/clock.h"

namespace {
int days_in_month(int year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}
}  // namespace

FakeClock::FakeClock() = default;

float FakeClock::seconds() {
    // Just before midnight the float would round up to 86400 itself.
    const auto s = static_cast<float>(seconds_);
    return s < 86400.0f ? s : std::nextafter(86400.0f, 0.0f);
}

void FakeClock::set(int year, int month, int day, float seconds_since_midnight) {
    year_ = year;
    month_ = month;
    day_ = day;
    seconds_ = 0;
    // Going through advance() lets a full day roll the date: 31 December 1999 with 86400 seconds
    // becomes 1 January 2000 at 0.
    advance(seconds_since_midnight);
}

void FakeClock::advance(float s) {
    double t = seconds_ + static_cast<double>(s);
    while (t >= 86400.0) {
        t -= 86400.0;
        if (++day_ > days_in_month(year_, month_)) {
            day_ = 1;
            if (++month_ > 12) {
                month_ = 1;
                ++year_;
            }
        }
    }
    // A step back past midnight stops at 0 and leaves the date alone.
    if (t < 0) t = 0;
    seconds_ = t;
}

std::string FakeClock::date_text() {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", month_, day_, year_);
    return buf;
}

std::string FakeClock::time_text() {
    const int total = static_cast<int>(seconds_);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
    return buf;
}

float FakeClock::random() {
    // xorshift32: deterministic from the seed.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}
