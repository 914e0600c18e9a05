// The relay network backend: the login line, the server's lines heard as
// monitor lines (comments skipped, lines cut anywhere put together, an
// overlong line dropped whole), receive-only without a valid passcode, and
// the stand-in server's login answer and range filter.
#include "links/relay.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "links/framed_tnc_port.h"
#include "links/serial_backends.h"
#include "links/station_ports.h"
#include "sim/relay_server.h"

namespace {

relay::Login login(const std::string& pass) { return {"N0CALL", pass, "", "0.9.0"}; }

TEST(Relay, PasscodesAndTheLoginLine) {
    EXPECT_EQ(relay::passcode("N0CALL"), 13023);
    EXPECT_EQ(relay::passcode("n0call-9"), 13023) << "the SSID and the case do not count";
    EXPECT_TRUE(relay::valid_passcode("N0CALL", "13023"));
    for (const char* bad : {"", "-1", "13024", "1302a", "130230"})
        EXPECT_FALSE(relay::valid_passcode("N0CALL", bad)) << bad;

    RelayChannel channel(login("13023"));
    channel.station_at(39.0, -76.5);
    EXPECT_EQ(channel.greeting(),
              "user N0CALL pass 13023 vers TEKO 0.9.0 filter r/39.00/-76.50/150\r\n");
    RelayChannel given({"N0CALL", "", "m/50", "0.9.0"});
    EXPECT_EQ(given.greeting(), "user N0CALL pass -1 vers TEKO 0.9.0 filter m/50\r\n");
}

TEST(Relay, ServerLinesBecomeMonitorLinesWhateverTheReadsCutThem) {
    RelayChannel channel(login("13023"));
    channel.greeting();
    const std::string stream =
        "# relay server 2.1\r\n# logresp N0CALL verified\r\n"
        "W3ABC>APZ001,TCPIP*,qAC,T2EAST:=3900.00N/07630.00W-hi\r\n" +
        std::string(600, 'x') + "\r\nK3XYZ>APZ002,WIDE1-1,qAR,W3ABC:>status\n";
    for (std::size_t cut = 0; cut <= stream.size(); cut += 7) {
        RelayChannel c(login("13023"));
        c.greeting();
        c.from_device(stream.substr(0, cut));
        c.from_device(stream.substr(cut));
        std::vector<std::string> heard;
        while (auto line = c.next_due(0)) heard.push_back(*line);
        ASSERT_EQ(heard.size(), 2u) << "cut at " << cut;
        EXPECT_EQ(heard[0], "W3ABC>APZ001,TCPIP*,qAC,T2EAST:=3900.00N/07630.00W-hi");
        EXPECT_EQ(heard[1], "K3XYZ>APZ002,WIDE1-1,qAR,W3ABC:>status");
        EXPECT_EQ(c.lines_dropped(), 1u);
    }
}

TEST(Relay, WithoutAValidPasscodeNothingGoesUpAndTheStationIsToldOnce) {
    RelayChannel receive_only(login("12345"));
    receive_only.greeting();
    receive_only.station_sent({"N0CALL", "TEKO", {}, "!3900.00N/07630.00W-"}, 0);
    EXPECT_EQ(receive_only.take_for_device(), "");
    // A notice for the operator, once, and no line heard.
    EXPECT_FALSE(receive_only.next_due(0));
    const std::string notice = receive_only.take_notice();
    EXPECT_NE(notice.find("receive only"), std::string::npos);
    EXPECT_EQ(notice.find("12345"), std::string::npos) << "the passcode is never shown";
    EXPECT_EQ(receive_only.take_notice(), "");

    RelayChannel sending(login("13023"));
    sending.greeting();
    sending.station_sent({"NOCALL", "TEKO", {"RELAY"}, "one\rtwo"}, 0);
    EXPECT_EQ(sending.take_for_device(), "N0CALL>TEKO,TCPIP*:one two\r\n");
    EXPECT_FALSE(sending.next_due(0));
    EXPECT_EQ(sending.take_notice(), "");
}

TEST(Relay, BadBackendTextsSayWhyWithoutRepeatingThem) {
    for (const char* bad : {"net:", "net:localhost", "net:localhost,pass=13023",
                            "net:localhost,call=N0CALL,pass=13023,bogus"}) {
        auto port = make_serial_port(bad);
        EXPECT_NE(port->open("9600,N,8,1", 2048), 0) << bad;
        EXPECT_EQ(port->error_detail().find("13023"), std::string::npos) << bad;
    }
}

// The real backend over TCP to a server of the test's own on loopback.
TEST(Relay, TheStationLogsInAndHearsTheServersLines) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    // As the station holds it: switchable, reconnecting, told where the station is.
    FakeClock clock;
    auto port = std::make_unique<SwitchablePort>(make_serial_port(
        "net:127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + ",call=N0CALL,pass=13023",
        &clock));
    port->station_at(39.0f, 76.5f);
    ASSERT_EQ(port->open("9600,N,8,1,CS0,DS0,CD0", 2048), 0) << port->error_detail();
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    std::string login_line;
    char buf[512];
    while (login_line.find('\n') == std::string::npos) {
        pollfd p{peer, POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 10000), 0) << "no login line";
        const ssize_t n = ::read(peer, buf, sizeof buf);
        ASSERT_GT(n, 0);
        login_line.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(login_line,
              "user N0CALL pass 13023 vers TEKO " TEKO_VERSION " filter r/39.00/-76.50/150\r\n");
    const std::string lines =
        "# logresp N0CALL verified\r\nW3ABC>APZ001,TCPIP*,qAC,T2:=3900.00N/07630.00W-hi\r\n";
    ASSERT_EQ(::write(peer, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    std::string got;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < limit) {
        pollfd p{port->poll_fd(), POLLIN, 0};
        ::poll(&p, 1, 20);
        got += port->read(port->bytes_waiting());
    }
    // The interpreter prints the path as a TNC prints calls: in capitals.
    EXPECT_EQ(got, "W3ABC>APZ001,TCPIP*,QAC,T2:=3900.00N/07630.00W-hi\r\n");
    ::close(peer);
    ::close(listener);
}

TEST(RelayServer, LoginAnswerAndRangeFilter) {
    const auto l =
        sim::parse_relay_login("user n0call pass 13023 vers TEKO 0.9.0 filter r/39/-76.5/50");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->call, "N0CALL");
    EXPECT_TRUE(l->verified);
    EXPECT_EQ(l->filter, "r/39/-76.5/50");
    EXPECT_EQ(sim::relay_login_answer(*l), "# logresp N0CALL verified, server TEKOSIM\r\n");
    EXPECT_FALSE(sim::parse_relay_login("W3ABC>APZ001:hello"));
    EXPECT_FALSE(sim::parse_relay_login("user N0CALL pass 1")->verified);

    struct Case {
        const char* line;
        bool passes;
    } cases[] = {
        {"W3ABC>APZ001:=3901.00N/07630.00W-near", true},
        {"W3ABC>APZ001:=4501.00N/09330.00W-far", false},
        {"W3ABC>TEKO:z251200/3901.00N/07630.00W-near, own form", true},
        {"W3ABC>APZ001:;OBJ      *251200z4501.00N/09330.00W-far object", false},
        {"W3ABC>APZ001:>no position, passes", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sim::relay_filter_passes("r/39/-76.5/50", c.line), c.passes) << c.line;
    EXPECT_TRUE(sim::relay_filter_passes("", "W3ABC>APZ001:=4501.00N/09330.00W-far"));
    EXPECT_TRUE(sim::relay_filter_passes("r/45/-93.5/20 r/39/-76.5/50",
                                         "W3ABC>APZ001:=4501.00N/09330.00W-"));
}

}  // namespace

namespace {

// Each time the link opens (at start, and when the reconnecting port brings
// it back after the server went away) the station logs in again.
TEST(Relay, EveryOpeningOfTheLinkLogsIn) {
    auto link = std::make_unique<FakeSerialPort>();
    FakeSerialPort* device = link.get();
    FramedTncPort port(std::move(link), "", std::make_unique<RelayChannel>(login("13023")), 8192);
    port.station_at(39.0f, 76.5f);
    ASSERT_EQ(port.open("9600,N,8,1", 2048), 0);
    const std::string hello =
        "user N0CALL pass 13023 vers TEKO 0.9.0 filter r/39.00/-76.50/150\r\n";
    EXPECT_EQ(device->take_written(), hello);
    device->lose();
    port.bytes_waiting();
    EXPECT_EQ(port.take_error(), 57);
    ASSERT_EQ(port.open("9600,N,8,1", 2048), 0);
    EXPECT_EQ(device->take_written(), hello);
}

}  // namespace
