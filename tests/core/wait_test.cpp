/*
 * Checks wait_seconds and seconds_since on a clock that counts seconds since midnight and drops
 * back to 0 after 86400.
 */
#include "core/wait.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

TEST(Wait, WaitsByTheClock) {
    Harness h;
    const float start = h.now();
    wait_seconds(h.program(), 0.2f);
    EXPECT_NEAR(h.now() - start, 0.2f, 0.01f);
    wait_seconds(h.program(), 0);
    wait_seconds(h.program(), -3);
    EXPECT_NEAR(h.now() - start, 0.2f, 0.01f) << "nothing to wait for";
}

TEST(Wait, TimingRestartsAfterMidnight) {
    Harness h;
    h.clock.set(2026, 12, 22, 86399.9f);
    wait_seconds(h.program(), 0.5f);
    // 0.1 s passes before midnight and does not count, so the clock ends at 0.5 and not at 0.4.
    EXPECT_NEAR(h.now(), 0.5f, 0.03f) << "the half second is counted again from midnight";
}

TEST(Wait, SecondsSinceCountsAcrossMidnight) {
    Harness h;
    h.clock.set(2026, 12, 22, 10);
    // 10 - 86395 is negative, so a day is added: 86400 - 86395 + 10 = 15.
    EXPECT_FLOAT_EQ(seconds_since(h.program(), 86395), 15);
    EXPECT_FLOAT_EQ(seconds_since(h.program(), 4), 6);
}

}  // namespace
