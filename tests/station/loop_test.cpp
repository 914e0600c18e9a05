/*
 * Checks when the station's main loop acts and when it rests. The first tests pass tables of cases
 * to the decision functions, which get the time as an argument and so need no clock. The later
 * ones run whole passes on a fake clock that moves only when a test advances it. Times are seconds
 * since midnight held as floats, so several cases cross from about 86398 back to near 0.
 */
#include "station/loop.h"

#include <gtest/gtest.h>

#include "core/error_trap.h"
#include "support/harness.h"

namespace {

// The gap must exceed 5 s in either direction. After midnight 1 - 86398 is -86397, whose size is
// far over 5, so the tick is due at once instead of waiting nearly a day.
TEST(LoopDecisions, TickUsesAnAbsoluteDifference) {
    struct Case {
        const char* name;
        float now, tick_time;
        bool due;
    } cases[] = {
        {"5 s after", 1005, 1000, false},
        {"5.1 s after", 1005.1f, 1000, true},
        {"just after midnight", 1, 86398, true},
        {"clock set back", 990, 1000, true},
    };
    for (const Case& c : cases) EXPECT_EQ(tick_due(c.now, c.tick_time), c.due) << c.name;
}

// Unlike the tick, this difference keeps its sign: 2 - 86399.5 is negative and so not over one
// second. A pending time of 0 means no fix is waiting, whatever the clock says.
TEST(LoopDecisions, PendingFixWaitsAcrossMidnight) {
    struct Case {
        const char* name;
        float now, pending;
        bool due;
    } cases[] = {
        {"nothing pending", 5000, 0, false},
        {"one second", 1001, 1000, false},
        {"just over a second", 1001.1f, 1000, true},
        {"pending before midnight, now after", 2, 86399.5f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(pending_fix_due(c.now, c.pending), c.due) << c.name;
}

// The first configured device, in the order satnav, gps, weather, df, decides alone: with too few
// bytes or a recent read the answer is None, and later devices are not tried. The smallest counts
// that pass are 33, 41, 2 and 2 bytes.
TEST(LoopDecisions, SensorPortFirstMatchingDeviceOnly) {
    struct Case {
        const char* name;
        float satnav, gps, wx, df;
        int waiting;
        float last_nmea, last_sensor;
        SensorRead read;
    } cases[] = {
        {"nothing configured", 0, 0, 0, 0, 500, 0, 0, SensorRead::None},
        {"satnav wins over all", -1, -1, -1, -1, 33, 0, 0, SensorRead::SatNav},
        {"satnav, 32 bytes", -1, -1, -1, -1, 32, 0, 0, SensorRead::None},
        {"gps, 41 bytes", 0, -1, -1, 0, 41, 0, 0, SensorRead::Nmea},
        {"gps, 40 bytes", 0, -1, 0, 0, 40, 0, 0, SensorRead::None},
        {"gps read 20 s ago", 0, -1, 0, 0, 100, 980, 0, SensorRead::None},
        {"gps hides the weather station", 0, -1, -1, 0, 10, 0, 0, SensorRead::None},
        {"weather, 2 bytes", 0, 0, -1, -1, 2, 0, 0, SensorRead::Weather},
        {"weather, 1 byte", 0, 0, -1, 0, 1, 0, 0, SensorRead::None},
        {"df, 2 bytes", 0, 0, 0, -1, 2, 0, 0, SensorRead::Df},
        {"df read 10 s ago", 0, 0, 0, -1, 2, 0, 990, SensorRead::None},
    };
    for (const Case& c : cases) {
        Settings s;
        s.SatNavReceiver = c.satnav;
        s.GpsOnSensorPort = c.gps;
        s.WxStation = c.wx;
        s.DfUnit = c.df;
        // With the time fixed at 1000, a read at 980 or 990 is only 20 or 10 s old, inside this
        // period, while a last read of 0 is long past it.
        s.SensorPollPeriod = 30;
        SensorState st;
        st.LastNmeaRead = c.last_nmea;
        st.LastSensorRead = c.last_sensor;
        EXPECT_EQ(choose_sensor_read(s, st, c.waiting, 1000), c.read) << c.name;
    }
}

TEST(Loop, PassRunsTheTickWhenDueAndClearsTheErrorCode) {
    Harness h;
    h.core().TickTime = h.now();
    h.core().LastErrorCode = 53;
    h.advance(5);
    h.pass();
    EXPECT_EQ(h.core().TickTime, h.now() - 5) << "not yet due at exactly 5 s";
    // The error code is cleared even by a pass in which the tick is not due.
    EXPECT_EQ(h.core().LastErrorCode, 0);
    h.advance(0.5f);
    h.pass();
    EXPECT_EQ(h.core().TickTime, h.now());
}

TEST(Loop, TickFiresAtOnceAfterMidnight) {
    Harness h;
    h.clock.set(2026, 12, 22, 86398);
    h.pass();
    EXPECT_EQ(h.core().TickTime, 86398);
    h.advance(3);  // 00:00:01 on the next day
    h.pass();
    EXPECT_EQ(h.core().TickTime, 1);
    // Day 22 has rolled over to 23, followed by hour and minute 0000.
    EXPECT_EQ(h.core().HeardTime, "230000");
}

TEST(Loop, IntakeRunsOnceMoreThanNineBytesWait) {
    Harness h;
    h.settings().TncPresent = kTrue;
    h.settings().TncPort = "COM1:";
    h.settings().TncBaud = "9600";
    // The port settings must be in place first, as the start-up opens the port.
    h.start_up();
    ASSERT_TRUE(h.com1.is_open());
    h.tnc_sends("N0CALL>TE");  // nine bytes
    EXPECT_FALSE(h.pass());
    EXPECT_EQ(h.com1.bytes_waiting(), 9);
    h.tnc_sends("KO:hello\r\n");
    EXPECT_TRUE(h.pass()) << "bytes were taken: the loop must not idle";
    EXPECT_EQ(h.com1.bytes_waiting(), 0);
    EXPECT_FALSE(h.pass());
}

TEST(Loop, IdlesWhenAPassFindsNothingToRead) {
    Harness h;
    int idles = 0;
    Platform with_idle{
        h.display, h.keyboard, h.com1, h.com2, h.clock, h.speaker, *h.files, [&](int ms) {
            EXPECT_GT(ms, 0);  // a rest, up to the next timed step
            EXPECT_LE(ms, 251);
            // The fake clock has to be moved here, or no time would pass between idles.
            h.clock.sleep(static_cast<float>(ms) / 1000.0f);
            // The exception is the test's way out of run_loop.
            if (++idles == 3) throw ProgramEnded{0, "test"};
        }};
    Program p(with_idle);
    EXPECT_THROW(run_loop(p), ProgramEnded);
    EXPECT_EQ(idles, 3);
}

}  // namespace

// The loop rests until the first thing due by time, never past a quarter of
// a second, and not at all once something is due.
TEST(Loop, RestsUntilTheNextTimedStep) {
    Harness h;
    Program& p = h.program();
    struct Case {
        const char* what;
        float tick_ago, fix_ago, key_ago;  // seconds before now; fix and key < 0: none
        int at_most, at_least;             // milliseconds, with room for 32-bit rounding
    } cases[] = {
        {"nothing near", 0.0f, -1, -1, 252, 249},
        {"the tick in 0.1 s", 4.9f, -1, -1, 104, 97},
        {"the tick is due", 5.5f, -1, -1, 0, 0},
        {"a pending fix in 0.2 s", 1.0f, 0.8f, -1, 204, 197},
        {"the status box after a key", 1.0f, -1, 0.05f, 54, 47},
    };
    // The earliest deadline sets the rest: a tick 4.9 s old leaves 0.1 s of its 5, about 100 ms,
    // and a fix 0.8 s old leaves 0.2 s of its one second, well before the tick's remaining 4 s.
    for (const Case& c : cases) {
        h.advance(100);
        const float now = h.now();
        p.core.TickTime = now - c.tick_ago;
        p.core.PendingFixTime = c.fix_ago < 0 ? 0 : now - c.fix_ago;
        p.map.View.StatusPending = c.key_ago >= 0;
        p.core.LastKeyTime = c.key_ago < 0 ? now : now - c.key_ago;
        const int rest = loop_rest_ms(p);
        EXPECT_LE(rest, c.at_most) << c.what;
        EXPECT_GE(rest, c.at_least) << c.what;
    }
}
