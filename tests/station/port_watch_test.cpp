// The station whose TNC goes away: a notice on row 25, the loop runs on,
// the tables stay, and when the TNC is back the notice goes.
#include "station/port_watch.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "station/loop.h"
#include "links/reconnecting_port.h"
#include "support/harness.h"

namespace {

TEST(PortWatch, ALostTncIsShownWaitedForAndWelcomedBack) {
    Harness h;
    auto owned = std::make_unique<FakeSerialPort>();
    FakeSerialPort& device = *owned;
    ReconnectingPort tnc(std::move(owned), h.clock);
    Platform platform{h.display, h.keyboard, tnc, h.com2, h.clock, h.speaker, h.fs(), {}};
    Program p(platform);
    p.settings.MyCall = text::pad("N0TKO", 9);
    p.settings.TncPort = "COM1:";
    p.settings.TncPresent = kTrue;
    p.settings.TncDriver = "TNC";
    p.core.OwnKey = "N0TKO";
    p.core.HeardTime = "221200";
    p.core.TimeStampText = "z221200";
    ASSERT_EQ(tnc.open("9600,N,8,1,CS0,DS0,CD0", 2048), 0);

    device.receive("W3ABC>TEKO:!4503.00N/09303.00W-before\r\n");
    loop_pass(p);
    const int stations = p.tables.LatestCount;
    ASSERT_GE(stations, 1);

    // Half a line, and the TNC is gone.
    device.receive("K5MIN>TEKO:!4503.0");
    device.lose();
    device.refuse_open = 53;
    for (int i = 0; i < 5; ++i) {
        loop_pass(p);
        h.clock.advance(1);
    }
    EXPECT_NE(h.row(25).find("COM1: TNC lost"), std::string::npos) << h.screen();
    EXPECT_NE(h.row(25).find("trying again"), std::string::npos) << h.screen();

    device.refuse_open = 0;
    for (int i = 0; i < 10 && !tnc.is_open(); ++i) {
        h.clock.advance(1);
        loop_pass(p);
    }
    ASSERT_TRUE(tnc.is_open());
    EXPECT_EQ(h.row(25).find("TNC lost"), std::string::npos) << h.screen();
    EXPECT_NE(h.row(25).find("COM1: TNC is back"), std::string::npos) << h.screen();

    // The rest of the half line arrives with the next one: no station is
    // made of the two.
    device.receive("0N/09303.00W-\r\nW3XYZ>TEKO:>after\r\n");
    loop_pass(p);
    EXPECT_EQ(p.tables.LatestCount, stations + 1);
    for (int s = 1; s <= p.tables.LatestCount; ++s) {
        EXPECT_NE(text::left(p.tables.LatestList[s], 5), "K5MIN") << p.tables.LatestList[s];
    }
    EXPECT_EQ(text::left(p.tables.LatestList[1], 5), "W3ABC");
}

}  // namespace
