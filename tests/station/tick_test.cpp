/*
 * Checks the periodic work of tick() by setting the simulated clock, calling it and comparing the
 * stamps, counters, tones and screen it leaves. The earlier tests call tick() directly on a
 * program that has not been started up, while the query tests start a station with a TNC and let
 * run_for() drive whole loop passes. Time moves only when a test advances the clock or the code
 * under test waits on it, so limits can be checked to the second.
 */
#include "core/tick.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "support/harness.h"

namespace {

// A station configured with a TNC on COM1.
void with_tnc(Harness& h) {
    Settings s;
    s.TncPresent = kTrue;
    s.TncPort = "COM1:";
    s.TncBaud = "9600";
    s.SensorPort = "NONE";
    s.MapCenterLat = 39;
    s.MapCenterLon = 76.5f;
    s.MapRange = 64;
    h.arrange(s, "N0CALL    221200 z221200/3900.00N/07630.00W-Test station");
}

TEST(Tick, StampsTheTimeFirstAndAlarmWaitsAfter) {
    Harness h;
    // The stamps carry day, hour and minute, so the 30 seconds are dropped: the 7th at 13:45:30
    // gives 071345.
    h.clock.set(2026, 12, 7, 13 * 3600 + 45 * 60 + 30);
    auto& t = h.program().tables;
    t.AlarmActive = kTrue;
    t.AlarmSlot = 4;
    // Read before the call because the alarm's waits move the clock on by about a second.
    const float start = h.now();
    tick(h.program());
    EXPECT_EQ(h.core().TickTime, start) << "the tick time is taken before the alarm's waits";
    EXPECT_EQ(h.core().HeardTime, "071345");
    EXPECT_EQ(h.core().TimeStampText, "z071345");
    EXPECT_EQ(h.core().Day, 7);
    EXPECT_EQ(h.core().Hour, 13);
    EXPECT_EQ(h.core().Minute, 45);
    ASSERT_EQ(h.tones().size(), 10u);
    for (const auto& tone : h.tones()) {
        EXPECT_EQ(tone.frequency, 2000.0f);
        EXPECT_EQ(tone.ticks, 1.0f);
    }
    EXPECT_NEAR(h.now() - start, 1.0f, 0.05f) << "ten waits of 0.1 s";
    EXPECT_EQ(h.program().selection.SelectedSlot, 4);
}

TEST(Tick, NewHourMovesTheHourColumnOnce) {
    Harness h;
    auto& t = h.program().tables;
    // One minute before the hour: 30 s later it is still 13:59, and 60 s after that it is
    // 14:00:30, which opens the next column.
    h.clock.set(2026, 12, 7, 13 * 3600 + 59 * 60);
    tick(h.program());
    EXPECT_EQ(t.HourColumn, 2) << "hour 13 differs from the 0 recorded in column 1";
    EXPECT_EQ(t.HourlyCounts[2][0], 13);
    h.advance(30);
    tick(h.program());
    EXPECT_EQ(t.HourColumn, 2) << "same hour: no new column";
    h.advance(60);
    tick(h.program());
    EXPECT_EQ(t.HourColumn, 3);
    EXPECT_EQ(t.HourlyCounts[3][0], 14);
}

TEST(Tick, LocalClockStampsWithAnAt) {
    Harness h;
    // Any offset from UTC marks the stamp as local time with @ in place of z. The clock's own
    // 03:04 is used as it stands, without the offset being added.
    h.settings().UtcOffset = -5;
    h.clock.set(2026, 1, 2, 3 * 3600 + 4 * 60);
    tick(h.program());
    EXPECT_EQ(h.core().TimeStampText, "@020304");
}

TEST(Tick, AeaTncAndHfBand) {
    Harness h;
    h.settings().TncIsAea = kTrue;
    h.settings().HfBand = kTrue;
    tick(h.program());
    EXPECT_EQ(h.settings().BeaconsOnly, kFalse);
    EXPECT_EQ(h.core().QueryRepeatFactor, 2.0f);
    // The factor is worked out afresh on a tick, so leaving the HF band takes effect at the next
    // one.
    h.settings().HfBand = kFalse;
    tick(h.program());
    EXPECT_EQ(h.core().QueryRepeatFactor, 1.0f);
}

TEST(Tick, ScreenSaverBlanksAfterThreeMinutesWithoutAKey) {
    Harness h;
    h.settings().ScreenSaver = kTrue;
    // Idle time is counted from this value. The limit is strict: at 180 s the screen stays, at 181
    // s it is blanked.
    h.core().LastKeyTime = h.now();
    h.display.locate(5, 1);
    h.display.print("something on screen");
    h.advance(180);
    tick(h.program());
    EXPECT_TRUE(h.screen_contains("something on screen")) << "exactly 180 s is not yet more";
    h.advance(1);
    tick(h.program());
    EXPECT_EQ(h.row_text(1, 1, 12), "ScrnSaved...");
    EXPECT_FALSE(h.screen_contains("something on screen"));
}

TEST(Tick, QueryGoesOutOnTheFirstTwoTicksOnly) {
    Harness h;
    with_tnc(h);
    h.start_up();
    ASSERT_TRUE(h.com1.is_open());
    EXPECT_EQ(h.com1.params(), "9600,N,8,1,CS0,DS0,CD0");
    EXPECT_EQ(h.com1.buffer_size(), 2048);
    // Read and dropped, so that what start-up sent does not count as a query below.
    h.tnc_written();
    h.run_for(60);
    // Between them the beacon cycle and the own report go out.
    const std::string written = h.tnc_written();
    // The query is 7 characters long with its carriage return. It must open the text and close it,
    // and a search from position 1 must find only the closing one, which proves there are exactly
    // two.
    EXPECT_EQ(written.find("?TEKO?\r"), 0u) << written;
    EXPECT_EQ(written.rfind("?TEKO?\r"), written.size() - 7) << written;
    EXPECT_EQ(written.find("?TEKO?\r", 1), written.size() - 7) << written;
    EXPECT_EQ(h.core().QueryRepeats, 0);
}

TEST(Tick, NoQueryWhenNotTransmitting) {
    Harness h;
    with_tnc(h);
    h.start_up();
    // Switched off after start-up, which sets this flag itself. The repeats are not used up while
    // it is off.
    h.settings().TransmitEnabled = kFalse;
    h.tnc_written();
    h.run_for(30);
    EXPECT_EQ(h.tnc_written(), "");
    EXPECT_EQ(h.core().QueryRepeats, 2) << "kept for when transmitting is switched on";
}

}  // namespace
