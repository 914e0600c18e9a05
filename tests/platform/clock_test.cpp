/*
 * Checks a clock that the tests set and step by hand, and the real one from make_real_clock. Both
 * give the seconds since midnight, a date as MM-DD-YYYY and a time as HH:MM:SS. The hand-set clock
 * is compared with exact values, but the real one's time is not known beforehand, so only the
 * range and shape of its answers are checked.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "platform/posix/real_clock.h"

namespace {

TEST(FakeClock, MidnightWrapsIntoTheNextDate) {
    struct Case {
        int year, month, day;
        const char* next_date;
    };
    const Case cases[] = {
        {2026, 12, 22, "12-23-2026"},                               // an ordinary day
        {2026, 4, 30, "05-01-2026"},                                // a 30-day month
        {2026, 12, 31, "01-01-2027"},                               // the year's end
        {2026, 2, 28, "03-01-2026"},                                // February of a common year
        {2028, 2, 28, "02-29-2028"},                                // a leap year
        {2028, 2, 29, "03-01-2028"},  {2100, 2, 28, "03-01-2100"},  // no leap year in a century...
        {2000, 2, 28, "02-29-2000"},                                // ...unless it divides by 400
    };
    for (const Case& c : cases) {
        FakeClock clock;
        // 86390 is 23:59:50, ten seconds short of midnight, so the step of 15 crosses it and
        // leaves 5 seconds in the new day.
        clock.set(c.year, c.month, c.day, 86390.0f);
        EXPECT_EQ(clock.time_text(), "23:59:50") << c.next_date;
        clock.advance(15.0f);
        EXPECT_EQ(clock.date_text(), c.next_date);
        EXPECT_FLOAT_EQ(clock.seconds(), 5.0f) << c.next_date;
        EXPECT_EQ(clock.time_text(), "00:00:05") << c.next_date;
    }
}

TEST(FakeClock, TheLastInstantBeforeMidnightStaysBelowADay) {
    FakeClock clock;
    clock.set(2026, 12, 22, 86399.0f);
    // Floats just below 86400 lie 1/128 apart, so 86399.9999 rounds to 86400 when simply narrowed.
    // The clock has to keep the result under a day.
    clock.advance(0.9999f);
    EXPECT_LT(clock.seconds(), 86400.0f);
    EXPECT_EQ(clock.date_text(), "12-22-2026");
}

TEST(FakeClock, SleepAdvancesAndManySmallStepsDoNotDrift) {
    FakeClock clock;
    clock.set(2026, 12, 31, 0.0f);
    // Adding 0.1 up in a float would drift by far more than the 0.01 allowed here.
    for (int i = 0; i < 36000; ++i) clock.sleep(0.1f);
    EXPECT_NEAR(clock.seconds(), 3600.0f, 0.01f);
    clock.advance(2 * 86400.0f);
    EXPECT_EQ(clock.date_text(), "01-02-2027");
}

TEST(FakeClock, RandomIsInRangeAndFollowsTheSeed) {
    FakeClock a, b;
    a.seed(42);
    b.seed(42);
    for (int i = 0; i < 1000; ++i) {
        const float x = a.random();
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
        ASSERT_EQ(x, b.random());
    }
}

// Positions are not checked against the length, so callers assert the size first. The cast keeps
// isdigit defined for bytes above 127.
bool digits_at(const std::string& s, std::initializer_list<int> positions) {
    for (int p : positions) {
        if (!std::isdigit(static_cast<unsigned char>(s[static_cast<std::size_t>(p)]))) return false;
    }
    return true;
}

TEST(RealClock, GivesTheFormsTheProgramExpects) {
    auto clock = make_real_clock();
    const float s = clock->seconds();
    EXPECT_GE(s, 0.0f);
    EXPECT_LT(s, 86400.0f);

    const std::string date = clock->date_text();
    ASSERT_EQ(date.size(), 10u) << date;
    EXPECT_EQ(date[2], '-');
    EXPECT_EQ(date[5], '-');
    EXPECT_TRUE(digits_at(date, {0, 1, 3, 4, 6, 7, 8, 9})) << date;

    const std::string time = clock->time_text();
    ASSERT_EQ(time.size(), 8u) << time;
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(time[5], ':');
    EXPECT_TRUE(digits_at(time, {0, 1, 3, 4, 6, 7})) << time;

    clock->seed(7);
    std::set<float> first;
    for (int i = 0; i < 100; ++i) {
        const float x = clock->random();
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
        first.insert(x);
    }
    EXPECT_GT(first.size(), 90u);  // not stuck on one value
    // The same seed restarts the sequence, so the next draw is already in the set.
    clock->seed(7);
    EXPECT_EQ(first.count(clock->random()), 1u);
}

}  // namespace
