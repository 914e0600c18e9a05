// The station on every kind of TNC port: a text-mode TNC, a KISS TNC and a
// server of the relay network, each through its real intake path.
#include "support/port_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"

namespace {

class EveryPortKind : public ::testing::TestWithParam<PortKind> {};

// Stations W1AA to W1AO, one line each, from `first` seconds on, 0.1 s apart.
std::vector<TimedLine> fifteen_stations(float first) {
    std::vector<TimedLine> lines;
    for (int i = 0; i < 15; ++i) {
        const std::string call = std::string("W1A") + static_cast<char>('A' + i);
        lines.push_back({first + 0.1f * static_cast<float>(i),
                         call + ">TEKO:!3900.00N/07630.00W-station " + std::to_string(i)});
    }
    return lines;
}

void expect_fifteen_listed(PortKindStation& s) {
    for (int i = 0; i < 15; ++i) {
        const std::string call = std::string("W1A") + static_cast<char>('A' + i);
        EXPECT_TRUE(s.lists(call)) << call << " on the " << port_kind_name(s.kind);
    }
}

// The TNC set-up at start-up takes about 0.7 s and reads no replies: what
// the TNC prints meanwhile is traffic like any other.
TEST_P(EveryPortKind, LinesHeardWhileTheTncIsSetUpAtStartAreKept) {
    PortKindStation s(GetParam(), fifteen_stations(0.1f));
    s.h().start_up();
    s.h().run_for(3.0f);
    expect_fifteen_listed(s);
}

// The same at every set-up the operator asks for (Tab).
TEST_P(EveryPortKind, LinesHeardWhileTheTncIsSetUpAgainAreKept) {
    PortKindStation s(GetParam(), fifteen_stations(10.1f));
    s.h().start_up();
    s.h().run_for(9.95f);
    s.h().type("\t");
    s.h().run_for(3.0f);
    expect_fifteen_listed(s);
}

// A KISS TNC or a relay server that went away and came back is set up
// again; what it sends from the moment it is back is kept.
class EveryFramedPort : public ::testing::TestWithParam<PortKind> {};

TEST_P(EveryFramedPort, LinesHeardWhileTheTncIsSetUpAfterAReconnectAreKept) {
    PortKindStation s(GetParam(), {});
    s.h().start_up();
    s.h().run_for(6.0f);
    // Half a line, then the link is cut; the rest never comes.
    s.link()->receive(GetParam() == PortKind::Relay ? "W1ZZ>TEKO:!3900.00N/0763"
                                                    : "\xC0\x00\x96\x82");
    s.h().run_for(0.5f);
    s.link()->lose();
    // Times from the moment the link is open again.
    s.link_sends(fifteen_stations(0.05f));
    s.h().run_for(10.0f);
    expect_fifteen_listed(s);
    EXPECT_FALSE(s.lists("W1ZZ"));
}

// A message heard before the first beacon cycle has told the TNC the
// station's call is acknowledged at once, from the station's own call: a
// TNC that is a frame link knows it from the configuration. (A text-mode TNC
// keeps the call it was given before.)
TEST_P(EveryFramedPort, AMessageHeardFirstThingIsAcknowledgedFromTheOwnCall) {
    PortKindStation s(GetParam(), {{0.3f, "W1ABC>TEKO:N0TKO    :are you there{4"}});
    s.h().start_up();
    s.h().run_for(1.5f);
    const std::vector<std::string> sent = s.sent();
    const bool acked = std::any_of(sent.begin(), sent.end(), [](const std::string& f) {
        return f.starts_with("N0TKO>TEKO") && f.ends_with(":W1ABC    :ack4");
    });
    EXPECT_TRUE(acked) << port_kind_name(GetParam()) << " sent " << sent.size() << " frames"
                       << (sent.empty() ? "" : ", the last " + sent.back());
}

// The start-up query asks the stations in range to report: it goes on the
// air, never to the relay network, which carries it to no radio.
TEST_P(EveryPortKind, TheStartUpQueryGoesOnTheAirOnly) {
    PortKindStation s(GetParam(), {});
    s.h().start_up();
    s.h().run_for(12.0f);
    const std::vector<std::string> sent = s.sent();
    const auto queries = std::count_if(sent.begin(), sent.end(),
                                       [](const std::string& f) { return f.ends_with(":?TEKO?"); });
    EXPECT_EQ(queries, GetParam() == PortKind::Relay ? 0 : 2) << port_kind_name(GetParam());
}

// A KISS TNC or a relay server not there yet when the station starts (a
// soundcard modem started at the same time) is tried again, as one that went
// away, and set up once it answers; then the station hears and sends.
TEST_P(EveryFramedPort, ATncMissingAtStartIsTriedAgainUntilItIsThere) {
    PortKindStation s(GetParam(), {});
    s.link()->refuse_open = 53;
    s.h().start_up();
    EXPECT_NE(s.h().row(25).find("trying again"), std::string::npos) << s.h().row(25);
    s.h().run_for(5.0f);
    s.link()->refuse_open = 0;
    // From the moment it is open.
    s.link_sends(fifteen_stations(0.5f));
    s.link_sends({{3.0f, "W1ABC>TEKO:N0TKO    :found you{7"}});
    s.h().run_for(20.0f);
    expect_fifteen_listed(s);
    const std::vector<std::string> sent = s.sent();
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const std::string& f) {
        return f.ends_with(":W1ABC    :ack7");
    })) << port_kind_name(GetParam());
}

// Logged in without a valid passcode, the relay link may only receive: the
// station says so once the screen is up, as a notice of its own, and again
// after every new login.
TEST(RelayPort, TheReceiveOnlyNoticeShowsOnceTheScreenIsUpAndAfterAReconnect) {
    PortKindStation s(PortKind::Relay, {}, "");
    s.h().start_up();
    s.h().run_for(1.0f);
    const std::string notice = "*** relay network: receive only, no valid passcode for N0TKO";
    EXPECT_EQ(text::rtrim(s.h().row(25)), notice);
    s.h().display.locate(25, 1);
    s.h().display.print(text::blanks(79), false);
    s.h().run_for(5.0f);
    EXPECT_EQ(text::rtrim(s.h().row(25)), "") << "said once";

    s.link()->lose();
    s.h().run_for(5.0f);
    EXPECT_EQ(text::rtrim(s.h().row(25)), notice);
    EXPECT_EQ(s.p().core.LastLine.find("relay network"), std::string::npos)
        << "no line the station read";
}

std::string kind_label(const ::testing::TestParamInfo<PortKind>& param) {
    switch (param.param) {
        case PortKind::Text:
            return "Text";
        case PortKind::Kiss:
            return "Kiss";
        case PortKind::Relay:
            return "Relay";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Ports, EveryPortKind,
                         ::testing::Values(PortKind::Text, PortKind::Kiss, PortKind::Relay),
                         kind_label);

}  // namespace

namespace {
INSTANTIATE_TEST_SUITE_P(Ports, EveryFramedPort, ::testing::Values(PortKind::Kiss, PortKind::Relay),
                         kind_label);
}  // namespace
