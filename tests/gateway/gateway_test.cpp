// The gateway beside the TNC, on a station N0TKO: lines heard on the air go
// up to a fake relay network link; lines from it come down on the air.
#include <gtest/gtest.h>

#include <deque>
#include <sstream>

#include "gateway/gateway.h"
#include "screens/help_screens.h"
#include "web/web_api.h"

#include <nlohmann/json.hpp>
#include "links/relay_link.h"
#include "packets/intake_fixture.h"

namespace {

// Drives the gateway inside a simulated station, with a scripted link in place of the network and
// a simulated clock in place of real time. FakeLink hands out queued lines and records what is
// sent; the Gateway fixture attaches it, feeds one line at a time from either side and runs a loop
// pass after each. Tests then compare what went up through the link with what was written to the
// TNC. Both sent_up and sent_down empty what they read, so each call reports only what is new and
// a bare call clears the slate.
class FakeLink : public GatewayLink {
  public:
    int open() override {
        opened = true;
        return 0;
    }
    bool is_open() const override { return up; }
    bool can_send() const override { return passcode; }
    std::string call() const override { return "N0TKO-10"; }
    // Lines leave in the order they were queued, and nullopt tells the gateway that none is left
    // for now.
    std::optional<std::string> next_line() override {
        if (from_network.empty()) return std::nullopt;
        std::string line = from_network.front();
        from_network.pop_front();
        return line;
    }
    // A refused line is not recorded, so sent holds only what a working link with a passcode would
    // have taken.
    bool send(std::string_view line) override {
        if (!up || !passcode) return false;
        sent.emplace_back(line);
        return true;
    }
    // Reading the event clears it, so one set by a test is reported once and not again on every
    // pass.
    PortEvent take_event() override {
        const PortEvent e = event;
        event = PortEvent::None;
        return e;
    }

    bool opened = false;
    bool up = true;
    bool passcode = true;
    PortEvent event = PortEvent::None;
    std::deque<std::string> from_network;
    std::vector<std::string> sent;
};

class Gateway : public ::testing::Test, public TestStation {
  protected:
    // The link has to be set before start_gateway, which opens it. The last call throws away what
    // the station wrote to the TNC while starting, so that tests see only their own output.
    Gateway() {
        p.core.ScreenName = "MAP";
        p.gateway.Link = &link;
        start_gateway(p);
        p.packets.KeepHeardLines = true;
        h.tnc_written();
    }

    // A line heard on the air, and one loop pass.
    void on_air(std::string_view line) {
        h.hear(line);
        h.pass();
    }
    // A line from the network, and one loop pass.
    void from_network(std::string_view line) {
        link.from_network.emplace_back(line);
        h.pass();
    }
    // The swap leaves link.sent empty for the next call.
    std::vector<std::string> sent_up() {
        std::vector<std::string> out;
        out.swap(link.sent);
        return out;
    }
    // The third-party lines written to the TNC since the last call.
    std::vector<std::string> sent_down() {
        std::vector<std::string> out;
        std::istringstream written(h.tnc_written());
        std::string line;
        // What is written to the TNC ends in CR, not LF. Only lines starting with "}" are kept, so
        // the station's other output does not disturb the comparison.
        while (std::getline(written, line, '\r'))
            if (line.starts_with("}")) out.push_back(line);
        return out;
    }

    // The gateway keeps a pointer to this member, so it must stay in place as long as the fixture
    // runs passes.
    FakeLink link;
};

TEST_F(Gateway, HeardPacketsGoUpOnceIn30Seconds) {
    ASSERT_TRUE(link.opened);
    on_air("W1ABC-9>TEKO,WIDE1-1*,WIDE2-1:>on the road");
    on_air("W1ABC-9>TEKO,K3DIGI*:>on the road");  // the same packet through another digipeater
    EXPECT_EQ(sent_up(), std::vector<std::string>{
                             "W1ABC-9>TEKO,WIDE1-1*,WIDE2-1,qAR,N0TKO-10:>on the road"});
    const float first = h.now();
    h.run_for(20);
    // Guards the test itself: were the clock already past 30 s, the next check would prove nothing
    // about duplicates.
    ASSERT_LT(h.now() - first, 30);
    on_air("W1ABC-9>TEKO:>on the road");
    EXPECT_EQ(sent_up(), std::vector<std::string>{}) << "a duplicate within 30 s";
    while (h.now() - first < 30.5f) h.run_for(1);
    // The copy heard after about 20 s did not restart the window. It runs from the packet that was
    // sent, or this one would still be held back.
    on_air("W1ABC-9>TEKO:>on the road");
    EXPECT_EQ(sent_up(), std::vector<std::string>{"W1ABC-9>TEKO,qAR,N0TKO-10:>on the road"});
    on_air("N0TKO>TEKO,WIDE1-1*:>my own beacon");
    on_air("W1ABC>TEKO:?TEKO?");
    on_air("W1ABC>TEKO,NOGATE:x");
    EXPECT_TRUE(sent_up().empty());
    // Two packets went up; duplicates and refused packets are not counted.
    EXPECT_EQ(p.gateway.Counts.up, 2u);
    const auto status = nlohmann::json::parse(status_json(p));
    EXPECT_EQ(status["gateway"]["up"], 2);
    EXPECT_EQ(status["gateway"]["call"], "N0TKO-10");
    show_help_page3(p);
    EXPECT_EQ(text::rtrim(h.row(18)),
              " Gateway N0TKO-10 (on line): 2 up, 0 down, 0 waiting, 0 dropped");
}

TEST_F(Gateway, NothingHeardWhileTheNetworkIsAwayGoesUpLate) {
    link.up = false;
    link.event = PortEvent::Lost;
    // Heard with the link down, this packet is dropped rather than queued, which is why only K3XY
    // appears after the reconnect.
    on_air("W1ABC>TEKO:>while away");
    EXPECT_NE(h.row(25).find("Gateway: relay network lost"), std::string::npos) << h.row(25);
    link.up = true;
    link.event = PortEvent::Back;
    h.pass();
    on_air("K3XY>TEKO:>after");
    EXPECT_EQ(sent_up(), std::vector<std::string>{"K3XY>TEKO,qAR,N0TKO-10:>after"});
}

TEST_F(Gateway, WithoutAValidPasscodeNothingGoesUpAndRow25SaysSo) {
    link.passcode = false;
    on_air("W1ABC>TEKO:>hello");
    EXPECT_TRUE(sent_up().empty());
    EXPECT_NE(h.screen().find("Gateway: receive only, no valid passcode for N0TKO-10"),
              std::string::npos);
}

TEST_F(Gateway, MessagesGoDownOnlyToStationsHeardNearby) {
    on_air("W1ABC>TEKO,WIDE1-1*:>heard through a digipeater");
    // K3NET appears only inside a packet that came over the network, so it does not count as heard
    // nearby, although its call was received by radio.
    on_air("K1GATE>TEKO:}K3NET>APZ001,TCPIP,K1GATE*:>through another gateway");
    on_air("W4OLD>TEKO:>heard long ago");
    // 200 minutes make both W4OLD and the first W1ABC packet too old; W1ABC is then heard afresh
    // and W4OLD is not.
    h.advance(200 * 60);
    h.pass();
    on_air("W1ABC>TEKO,WIDE1-1*:>heard again lately");
    sent_up();
    h.tnc_written();
    from_network("W9NET>APZ001,TCPIP*,qAC,T2SRV::W1ABC    :hello{1");
    from_network("W9NET>APZ001,TCPIP*,qAC,T2SRV::W4OLD    :too old{2");
    from_network("W9NET>APZ001,TCPIP*,qAC,T2SRV::K3NET    :network only{3");
    from_network("W9NET>APZ001,TCPIP*,qAC,T2SRV::W7NEVER  :never heard{4");
    from_network("W9NET>APZ001,TCPIP*,qAC,T2SRV::N0TKO-10 :to the gateway{5");
    // A position is not a message, and coming after the message it does not go down with it. The
    // next test has the order the other way round.
    from_network("W9NET>APZ001,TCPIP*,qAC,T2SRV:!3903.50N/07630.25W-a position");
    h.run_for(1);
    EXPECT_EQ(sent_down(), std::vector<std::string>{
                               "}W9NET>APZ001,TCPIP,N0TKO-10*::W1ABC    :hello{1"});
}

TEST_F(Gateway, AfterTheFirstMessageTheSendersPositionGoesDownOnce) {
    on_air("W1ABC>TEKO:>near");
    // Nothing has been sent to a nearby station yet, so this position is only remembered until a
    // message from W9NET goes down.
    from_network("W9NET>APZ001,TCPIP*,qAC,T2SRV:!3903.50N/07630.25W-where I am");
    h.tnc_written();
    from_network("W9NET>APZ001,TCPIP*,qAC,T2SRV::W1ABC    :hello{1");
    from_network("W9NET>APZ001,TCPIP*,qAC,T2SRV::W1ABC    :again{2");
    h.run_for(1);
    // The position follows directly behind the first message and is not repeated after the second.
    EXPECT_EQ(sent_down(),
              (std::vector<std::string>{
                  "}W9NET>APZ001,TCPIP,N0TKO-10*::W1ABC    :hello{1",
                  "}W9NET>APZ001,TCPIP,N0TKO-10*:!3903.50N/07630.25W-where I am",
                  "}W9NET>APZ001,TCPIP,N0TKO-10*::W1ABC    :again{2"}));
}

TEST_F(Gateway, SixLinesAMinuteGoDownAndWhatWaitsHalfAnHourIsDropped) {
    on_air("W1ABC>TEKO:>near");
    h.tnc_written();
    // Ten messages against a limit of six a minute: six go down and four wait. W9NET has sent no
    // position, so every line counted is a message.
    for (int n = 0; n < 10; ++n)
        from_network("W9NET>APZ001,TCPIP*,qAC,T2SRV::W1ABC    :line " + std::to_string(n) +
                     "{" + std::to_string(n));
    h.run_for(5);
    EXPECT_EQ(sent_down().size(), 6u);
    EXPECT_EQ(p.gateway.DownQueue.size(), 4u);
    // After 61 s the first six no longer count against the limit, so the four that waited can go.
    h.run_for(61, 1);
    EXPECT_EQ(sent_down().size(), 4u) << "the rest, oldest first, in the next minute";

    for (int n = 0; n < 20; ++n)
        from_network("W9NET>APZ001,TCPIP*,qAC,T2SRV::W1ABC    :more " + std::to_string(n) +
                     "{" + std::to_string(n));
    // The TNC goes away: nothing can go down, and after 30 minutes it is dropped.
    h.com1.close();
    // One minute more than the half hour, so even the newest waiting line is too old by the end.
    h.run_for(31 * 60, 5);
    EXPECT_EQ(p.gateway.DownQueue.size(), 0u);
    // At most six of the 20 can have gone down before the port closed, which leaves 14 or more to
    // drop.
    EXPECT_GE(p.gateway.Counts.dropped, 14u);
}

TEST_F(Gateway, AFloodFromTheNetworkStaysBounded) {
    on_air("W1ABC>TEKO:>near");
    // Queued directly, without a pass between lines, so that the gateway meets the whole flood at
    // once.
    for (int n = 0; n < 10000; ++n)
        link.from_network.push_back("W9NET>APZ001,TCPIP*,qAC,T2SRV::W1ABC    :flood{" +
                                    std::to_string(n % 100));
    // Bad lines among them: over-long, binary, without ">" or ":".
    link.from_network.push_back(std::string(600, 'x'));
    link.from_network.push_back(std::string("W9NET>APZ001::W1ABC    :\x03\x01\xff", 24));
    link.from_network.push_back("no header at all");
    link.from_network.push_back("W9NET:>");
    h.run_for(60, 0.05f);
    EXPECT_LE(p.gateway.DownQueue.size(), GatewayState::kMostWaiting);
    // Six lines may go at the start and six more once the first minute is over.
    EXPECT_LE(p.gateway.Counts.down, 12u);
    // The link must be read to the end even while the waiting queue is full, or the lines would
    // pile up there instead.
    EXPECT_TRUE(link.from_network.empty());
}

TEST_F(Gateway, AMessageToThisStationFromTheNetworkIsAnsweredThere) {
    from_network("W9NET>TEKO,TCPIP*,qAC,T2SRV:N0TKO    :hi{7");
    EXPECT_EQ(sent_down(), std::vector<std::string>{});
    const auto up = sent_up();
    ASSERT_EQ(up.size(), 1u);
    // The number after "{" comes back as ack7, with W9NET padded to nine columns. The answer goes
    // out by the link, under the link's call and not the station's own.
    EXPECT_EQ(up[0], "N0TKO-10>TEKO,TCPIP*:W9NET    :ack7");
    EXPECT_EQ(latest_of("W9NET").substr(0, 5), "W9NET") << "heard by the station too";
}

TEST_F(Gateway, WhatThisStationSentDownIsNotPassedUpWhenHeardBack) {
    on_air("W1ABC>TEKO:>near");
    from_network("W9NET>APZ001,TCPIP*,qAC,T2SRV::W1ABC    :hello{1");
    h.run_for(1);
    const auto down = sent_down();
    ASSERT_EQ(down.size(), 1u);
    sent_up();
    // The digipeater repeats what this station sent.
    on_air("N0TKO>TEKO,WIDE1-1*:" + down[0]);
    on_air("K3DIGI>TEKO,WIDE1-1*:" + down[0]);
    EXPECT_TRUE(sent_up().empty());
}

}  // namespace
