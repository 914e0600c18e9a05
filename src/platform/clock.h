#pragma once
// Time of day as the program reads it: seconds since midnight as a 32-bit
// float, the date and time as text, and a seedable random number.

#include <cstdint>
#include <string>

class Clock {
  public:
    virtual ~Clock() = default;
    virtual float seconds() = 0;          // since midnight, 0 <= s < 86400
    virtual std::string date_text() = 0;  // "MM-DD-YYYY"
    virtual std::string time_text() = 0;  // "HH:MM:SS"
    virtual float random() = 0;           // uniform in [0, 1)
    virtual void seed(std::uint32_t value) = 0;
    // Lets time pass: the real clock sleeps, the fake one advances.
    virtual void sleep(float seconds) = 0;
};

// A clock that moves only when told to, wrapping at midnight into the next day.
class FakeClock : public Clock {
  public:
    FakeClock();
    float seconds() override;
    std::string date_text() override;
    std::string time_text() override;
    float random() override;
    void seed(std::uint32_t value) override { rng_ = value ? value : 1; }
    void sleep(float s) override { advance(s); }

    void set(int year, int month, int day, float seconds_since_midnight);
    void advance(float s);

  private:
    int year_ = 2026, month_ = 12, day_ = 22;
    // Kept in double so that many small steps add up exactly enough; the
    // program sees it as float like the real clock.
    double seconds_ = 12 * 3600.0;
    std::uint32_t rng_ = 1;
};
