// The road of monitored packets through the running program: start-up, the
// polling loop, intake, the tables and the map.
#include <gtest/gtest.h>

#include "base/text.h"
#include "support/harness.h"

namespace {

TEST(IntakeInTheLoop, HeardPacketsReachTheTablesAndTheScreen) {
    Harness h;
    // 9 * 3600 + 5 * 60 is 32700 seconds, five past nine on the 22nd, which the records below
    // carry as 220905.
    h.clock.set(2026, 12, 22, 9 * 3600 + 5 * 60);
    h.settings().MyCall = "N0TKO    ";
    h.settings().TncPresent = kTrue;
    h.settings().TncPort = "COM1:";
    h.settings().TncBaud = "9600";
    h.settings().MapCenterLat = 49.0f;
    h.settings().MapCenterLon = 72.0f;
    h.settings().MapRange = 64;
    h.start_up();
    h.run_for(6);
    // The result is dropped on purpose: it takes away what start-up wrote to the TNC, so that the
    // later check sees the ack alone.
    h.tnc_written();

    h.hear("N3ABC>BEACON,RELAY*:Net tonight at 8");
    h.hear("N3ABC>TEKO:@220905/4903.50N/07201.75W>088/036/Mobile");
    h.hear("N3ABC>TEKO:N0TKO    :are you there{4");
    // Comes last because row 25 shows the latest line; its tag is "My:" as the source is this
    // station's own call.
    h.hear("N0TKO>BEACON:heard through a digipeater");
    h.run_for(1);

    const Program& p = h.program();
    // The position heard after the beacon goes to PositList and leaves the beacon text here as it
    // was.
    EXPECT_EQ(text::rtrim(p.tables.LatestList[1]), "N3ABC     220905 Net tonight at 8");
    EXPECT_EQ(text::cols(p.tables.PositList[1], 1, 51),
              "N3ABC     220905 @220905/4903.50N/07201.75W>088/036");
    EXPECT_EQ(p.messaging.InCount, 1);
    EXPECT_EQ(h.tnc_written(), "N3ABC    :ack4\r");
    EXPECT_EQ(h.row(25), text::pad("My: N0TKO>BEACON:heard through a digipeater", 80));
}

}  // namespace
