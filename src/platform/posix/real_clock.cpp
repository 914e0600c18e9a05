/*
 * Reads the system clock and hands it out as seconds since midnight, as date and time text, and
 * adds sleeping and random numbers. The three time readings share now(), which keeps the local
 * fields of the last second it converted. The generator starts from a random seed, and seed()
 * replaces it to get a repeatable sequence.
 */
#include "platform/posix/real_clock.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>

namespace {

class RealClock : public Clock {
  public:
    RealClock() { seed(std::random_device{}()); }

    float seconds() override {
        timespec ts{};
        tm local{};
        now(ts, local);
        // 01:02:03.5 gives 3600 + 120 + 3.5 = 3723.5.
        const double s = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                         static_cast<double>(ts.tv_nsec) / 1e9;
        // A leap second (tm_sec 60) or rounding must not reach 86400.
        return static_cast<float>(s < 86399.99 ? s : 86399.99);
    }
    std::string date_text() override {
        timespec ts{};
        tm local{};
        now(ts, local);
        char buf[32];
        // tm_mon counts from 0 and tm_year from 1900: 11, 25 and 126 give "12-25-2026".
        std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                      local.tm_year + 1900);
        return buf;
    }
    std::string time_text() override {
        timespec ts{};
        tm local{};
        now(ts, local);
        char buf[32];
        // A leap second's 60 is shown as 59.
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                      local.tm_sec > 59 ? 59 : local.tm_sec);
        return buf;
    }
    float random() override {
        // 24 random bits: exactly representable, strictly below 1.
        return static_cast<float>(rng_() >> 8) / 16777216.0f;
    }
    void seed(std::uint32_t value) override { rng_.seed(value); }
    void sleep(float s) override {
        // Written as a negation so that NaN returns here as well; s <= 0 would let it through.
        if (!(s > 0)) return;
        timespec want{};
        want.tv_sec = static_cast<time_t>(s);
        // The fraction in nanoseconds: 1.5 gives 1 s and 500000000 ns.
        want.tv_nsec =
            static_cast<long>((static_cast<double>(s) - static_cast<double>(want.tv_sec)) * 1e9);
        // Receives the time still to go when a signal interrupts the sleep, so it resumes instead
        // of starting over.
        timespec left{};
        while (::nanosleep(&want, &left) != 0 && errno == EINTR) want = left;
    }

  private:
    void now(timespec& ts, tm& local) {
        ::clock_gettime(CLOCK_REALTIME, &ts);
        // The local time of a second is worked out once: the station asks
        // for the time many times a second.
        if (ts.tv_sec != last_second_) {
            const time_t t = ts.tv_sec;
            ::localtime_r(&t, &last_local_);
            last_second_ = ts.tv_sec;
        }
        local = last_local_;
    }
    std::mt19937 rng_;
    // No present-day second equals -1, so the first call of now() fills last_local_.
    time_t last_second_ = -1;
    tm last_local_{};
};

}  // namespace

std::unique_ptr<Clock> make_real_clock() { return std::make_unique<RealClock>(); }
