// The KISS backends: a KISS TNC on a loopback TCP port answers the station's
// commands as a text-mode TNC, sends its converse lines as UI frames, and
// prints the UI frames it hears as monitor lines.
#include "links/kiss_port.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "links/ax25.h"
#include "links/kiss.h"
#include "links/serial_backends.h"
#include "support/loopback_listener.h"

namespace {

class KissOverTcp : public ::testing::Test {
  protected:
    void SetUp() override {
        int tcp_port = 0;
        listener_ = listen_on_loopback(tcp_port);
        ASSERT_GE(listener_, 0);
        port_ = make_serial_port("kiss-tcp:127.0.0.1:" + std::to_string(tcp_port));
        ASSERT_EQ(port_->open("9600,N,8,1,CS0,DS0,CD0", 2048), 0) << port_->error_detail();
        peer_ = ::accept(listener_, nullptr, nullptr);
        ASSERT_GE(peer_, 0);
    }
    void TearDown() override {
        if (peer_ >= 0) ::close(peer_);
        if (listener_ >= 0) ::close(listener_);
    }
    // What the station reads, until it holds `until` or a generous limit passes.
    std::string station_reads(const std::string& until) {
        std::string got;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (got.find(until) == std::string::npos && std::chrono::steady_clock::now() < limit) {
            pollfd p{port_->poll_fd(), POLLIN, 0};
            if (port_->poll_fd() >= 0) ::poll(&p, 1, 20);
            got += port_->read(port_->bytes_waiting());
        }
        return got;
    }
    // KISS bytes at the TNC, until `want` of them arrived.
    std::string tnc_reads(std::size_t want) {
        std::string got;
        char buf[4096];
        while (got.size() < want) {
            pollfd p{peer_, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) break;
            const ssize_t n = ::read(peer_, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
    void tnc_sends(const std::string& bytes) {
        ASSERT_EQ(::write(peer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    int listener_ = -1;
    int peer_ = -1;
    std::unique_ptr<SerialPort> port_;
};

TEST_F(KissOverTcp, CommandsAreAnsweredAndConverseLinesGoOutAsUiFrames) {
    ASSERT_EQ(port_->write("\x03"), 0);
    EXPECT_NE(station_reads("cmd:").find("cmd:"), std::string::npos);
    ASSERT_EQ(port_->write("MYCALL N0TKO\r"), 0);
    EXPECT_NE(station_reads("MYCALL was").find("MYCALL was"), std::string::npos);
    ASSERT_EQ(port_->write("UN TEKO VIA RELAY,WIDE2-2\r"), 0);
    EXPECT_NE(station_reads("UNPROTO was").find("UNPROTO was"), std::string::npos);
    ASSERT_EQ(port_->write("ECHO OFF\rCONV\r"), 0);

    ASSERT_EQ(port_->write("!3900.00N/07630.00W-TEKO\r"), 0);
    const std::string frame = kiss::data_frame(*ax25::encode_ui_frame(
        {"N0TKO", "TEKO", {"RELAY", "WIDE2-2"}, "!3900.00N/07630.00W-TEKO"}));
    EXPECT_EQ(tnc_reads(frame.size()), frame);
    // Control 0x03, PID 0xF0 after the four addresses.
    EXPECT_EQ(frame.substr(2 + 28, 2), "\x03\xF0");
}

TEST_F(KissOverTcp, HeardUiFramesBecomeMonitorLinesAndOthersAreDropped) {
    const std::string ui = *ax25::encode_ui_frame(
        {"W3ABC-9", "TEKO", {"RELAY*", "WIDE"}, "!4503.00N/09303.00W-one\rtwo"});
    std::string i_frame = ui;
    i_frame[28] = 0x00;  // an I frame of a connection
    // Split in the middle of a frame, with noise before the first FEND.
    const std::string stream = "noise" + kiss::data_frame(i_frame) + kiss::data_frame(ui);
    tnc_sends(stream.substr(0, 40));
    port_->bytes_waiting();
    tnc_sends(stream.substr(40));
    EXPECT_EQ(station_reads("\r\n"), "W3ABC-9>TEKO,RELAY*,WIDE:!4503.00N/09303.00W-one two\r\n");

    // The TNC goes away: the port closes and says so once.
    ::close(peer_);
    peer_ = -1;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (port_->is_open() && std::chrono::steady_clock::now() < limit) {
        pollfd p{port_->poll_fd(), POLLIN, 0};
        ::poll(&p, 1, 20);
        port_->bytes_waiting();
    }
    EXPECT_FALSE(port_->is_open());
    EXPECT_EQ(port_->take_error(), 57);
    EXPECT_EQ(port_->take_error(), 0);
}

TEST(KissBackend, BadBackendTextsSayWhy) {
    for (const char* backend : {"kiss:", "kiss:/dev/x,baud=9600", "kiss-tcp:nohostport"}) {
        auto port = make_serial_port(backend);
        EXPECT_NE(port->open("9600", 2048), 0) << backend;
        EXPECT_FALSE(port->error_detail().empty()) << backend;
    }
}

}  // namespace

namespace {

// A converse line before the station set MYCALL would go out from the TNC's
// placeholder call: it is held back instead.
TEST(KissChannelCalls, NothingGoesOutBeforeTheStationGivesItsCall) {
    KissChannel channel;
    channel.station_sent({"NOCALL", "TEKO", {"RELAY"}, "?TEKO?"}, 0);
    EXPECT_EQ(channel.take_for_device(), "");
    EXPECT_EQ(channel.frames_refused(), 1u);
    channel.station_sent({"N0TKO", "TEKO", {"RELAY"}, "?TEKO?"}, 0);
    EXPECT_NE(channel.take_for_device(), "");
}

}  // namespace
