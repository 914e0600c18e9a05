// The serial backends on real descriptors: a pseudo-terminal stands in for
// the TNC's serial line and a loopback listener for a network TNC.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/posix/idle.h"
#include "links/serial_backends.h"
#include "support/loopback_listener.h"

namespace {

const char* const kParams = "9600,N,8,1,CS0,DS0,CD0";

// Gives the device time to deliver until the port holds `want` bytes and
// nothing more is arriving, the port closes, or a generous limit passes.
int settle(SerialPort& port, int want) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int have = port.bytes_waiting();
    while (std::chrono::steady_clock::now() < limit) {
        pollfd p{port.poll_fd(), POLLIN, 0};
        const bool more = port.poll_fd() >= 0 && ::poll(&p, 1, 50) > 0;
        have = port.bytes_waiting();
        if ((have >= want && !more) || port.poll_fd() < 0) break;
    }
    return have;
}

std::string read_fd(int fd, std::size_t want) {
    std::string got;
    char buf[4096];
    while (got.size() < want) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

void write_fd(int fd, const std::string& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

std::string pattern(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('A' + i % 26));
    return s;
}

class PseudoTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        char name[128];
        ASSERT_EQ(::ptsname_r(master_, name, sizeof name), 0);
        slave_ = name;
    }
    void TearDown() override {
        if (master_ >= 0) ::close(master_);
    }
    int master_ = -1;
    std::string slave_;
};

TEST_F(PseudoTerminal, ALineWrittenByTheTncIsReadBackAndWritesArriveUnchanged) {
    auto port = make_serial_port(slave_);
    ASSERT_EQ(port->open(kParams, 2048), 0) << port->error_detail();
    ASSERT_TRUE(port->is_open());
    ASSERT_GE(port->poll_fd(), 0);

    termios tio{};
    ASSERT_EQ(::tcgetattr(port->poll_fd(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);

    const std::string line = "N0CALL>TEKO,RELAY*:!4903.50N/07201.75W-hello\r\n";
    write_fd(master_, line);
    ASSERT_EQ(settle(*port, static_cast<int>(line.size())), static_cast<int>(line.size()));
    EXPECT_EQ(port->read(10), line.substr(0, 10));
    EXPECT_EQ(port->read(1000), line.substr(10));
    EXPECT_EQ(port->bytes_waiting(), 0);
    EXPECT_EQ(port->take_error(), 0);

    // A carriage return goes out as it is: no line feed added.
    ASSERT_EQ(port->write("MYCALL N0CALL\r"), 0);
    EXPECT_EQ(read_fd(master_, 14), "MYCALL N0CALL\r");
}

TEST_F(PseudoTerminal, BytesBeyondTheReceiveBufferWaitInTheTerminalUntilThereIsRoom) {
    auto port = make_serial_port(slave_);
    ASSERT_EQ(port->open("4800,N,8,1,CS0,DS0,CD0", 1024), 0) << port->error_detail();
    termios tio{};
    ASSERT_EQ(::tcgetattr(port->poll_fd(), &tio), 0);
    EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B4800));

    const std::string flood = pattern(2000);
    write_fd(master_, flood);
    EXPECT_EQ(settle(*port, 1024), 1024);
    EXPECT_EQ(port->take_error(), 0);
    // The oldest bytes first, in order, and the rest once there is room.
    std::string got = port->read(4096);
    EXPECT_EQ(got, flood.substr(0, 1024));
    EXPECT_EQ(settle(*port, 976), 976);
    got += port->read(4096);
    EXPECT_EQ(got, flood);
    EXPECT_EQ(port->take_error(), 0);
}

TEST_F(PseudoTerminal, AHungUpLineIsClosedAndReportedAsAnIoError) {
    auto port = make_serial_port(slave_);
    ASSERT_EQ(port->open(kParams, 2048), 0) << port->error_detail();
    ::close(master_);
    master_ = -1;
    port->bytes_waiting();
    EXPECT_EQ(port->take_error(), 57);
    EXPECT_EQ(port->take_error(), 0);
    EXPECT_FALSE(port->is_open());
    EXPECT_EQ(port->poll_fd(), -1);  // the idle wait no longer wakes on it
    EXPECT_EQ(port->write("x"), 57);
}

TEST(SerialBackends, DevicesThatCannotBeOpenedGiveCodes) {
    struct Case {
        const char* backend;
        const char* params;
        int rc;
    };
    const Case cases[] = {
        {"", kParams, 53},
        {"none", kParams, 53},
        {"NONE", kParams, 53},
        {"/dev/teko-no-such-tty", kParams, 53},
        {"/dev/null", kParams, 53},  // not a serial line
        {"/dev/null", "96OO,N,8,1", 64},
        {"tcp:127.0.0.1", kParams, 64},
        {"tcp::4000", kParams, 64},
    };
    for (const Case& c : cases) {
        auto port = make_serial_port(c.backend);
        EXPECT_EQ(port->open(c.params, 2048), c.rc) << c.backend << " " << c.params;
        EXPECT_FALSE(port->is_open()) << c.backend;
        EXPECT_EQ(port->bytes_waiting(), 0) << c.backend;
        EXPECT_EQ(port->write("x"), 57) << c.backend;
        EXPECT_FALSE(port->error_detail().empty()) << c.backend;
    }
}

class Loopback : public ::testing::Test {
  protected:
    void SetUp() override {
        int tcp_port = 0;
        listener_ = listen_on_loopback(tcp_port);
        ASSERT_GE(listener_, 0);
        backend_ = "tcp:127.0.0.1:" + std::to_string(tcp_port);
    }
    void TearDown() override {
        if (peer_ >= 0) ::close(peer_);
        if (listener_ >= 0) ::close(listener_);
    }
    void accept_peer() {
        peer_ = ::accept(listener_, nullptr, nullptr);
        ASSERT_GE(peer_, 0);
    }
    int listener_ = -1;
    int peer_ = -1;
    std::string backend_;
};

TEST_F(Loopback, ANetworkTncExchangesLines) {
    auto port = make_serial_port(backend_);
    ASSERT_EQ(port->open(kParams, 2048), 0) << port->error_detail();
    accept_peer();
    write_fd(peer_, "cmd:");
    EXPECT_EQ(settle(*port, 4), 4);
    EXPECT_EQ(port->read(100), "cmd:");
    ASSERT_EQ(port->write("CONV\r"), 0);
    EXPECT_EQ(read_fd(peer_, 5), "CONV\r");
}

TEST_F(Loopback, AFastTncLosesNothingAndItsLastBytesOutliveTheConnection) {
    auto port = make_serial_port(backend_);
    ASSERT_EQ(port->open(kParams, 2048), 0) << port->error_detail();
    accept_peer();
    // More than the buffer holds: the port takes what fits and the
    // connection keeps the rest until there is room.
    const std::string flood = pattern(3000);
    write_fd(peer_, flood);
    EXPECT_EQ(settle(*port, 2048), 2048);
    EXPECT_EQ(port->take_error(), 0);
    std::string got = port->read(4096);
    EXPECT_EQ(settle(*port, 952), 952);
    got += port->read(4096);
    EXPECT_EQ(got, flood);

    // The peer sends its last line and closes at once: the line is still read.
    write_fd(peer_, "W3ABC>TEKO:last\r");
    ::close(peer_);
    peer_ = -1;
    settle(*port, 1 << 20);
    EXPECT_FALSE(port->is_open());
    EXPECT_EQ(port->take_error(), 57);
    EXPECT_EQ(port->take_error(), 0);
    EXPECT_EQ(port->read(100), "W3ABC>TEKO:last\r");
    EXPECT_EQ(port->write("x"), 57);
    EXPECT_NE(port->error_detail().find("closed"), std::string::npos) << port->error_detail();
}

TEST_F(Loopback, ARefusedConnectionGives53) {
    ::close(listener_);  // nobody listens on the port any more
    listener_ = -1;
    auto port = make_serial_port(backend_);
    EXPECT_EQ(port->open(kParams, 2048), 53);
    EXPECT_NE(port->error_detail().find("refused"), std::string::npos) << port->error_detail();
}

TEST(ReceiveBuffer, WrapsAroundWithoutGrowing) {
    ReceiveBuffer rx;
    rx.reset(4);
    rx.push("abc");
    EXPECT_EQ(rx.take(2), "ab");
    rx.push("defg");  // room for 3: "g" is dropped
    EXPECT_EQ(rx.size(), 4);
    EXPECT_TRUE(rx.take_overflow());
    EXPECT_FALSE(rx.take_overflow());
    EXPECT_EQ(rx.take(10), "cdef");
    EXPECT_EQ(rx.take(-1), "");
    EXPECT_EQ(rx.capacity(), 4);
}

TEST(ReceiveBuffer, BytesLostInALineDropThatLineWhole) {
    ReceiveBuffer rx;
    rx.reset(16);
    rx.push("AAAA\rBBBB\rCC");
    // Four more Cs fit, then no more: the Cs go, and what follows up to
    // the end of their line, so that no line is made of two.
    rx.push("CCCCCC\rDDDD\r");
    EXPECT_TRUE(rx.take_overflow());
    EXPECT_EQ(rx.take(100), "AAAA\rBBBB\rDDDD\r");
    // A buffer of one line longer than itself keeps it; the rest of that line goes.
    rx.push("0123456789abcdefXYZ\rnext\r");
    EXPECT_TRUE(rx.take_overflow());
    EXPECT_EQ(rx.take(100), "0123456789abcdef");
    rx.push("E\r");
    EXPECT_EQ(rx.take(100), "E\r") << "the line after the lost bytes starts clean";
}

TEST(IdleWait, WakesWhenADescriptorIsReadable) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    write_fd(fds[1], "x");
    // Were the wait to ignore the ready pipe, this test would hang until the
    // test runner's limit instead of returning at once.
    idle_wait({-1, fds[0]}, 10 * 60 * 1000);
    idle_wait({}, 1);  // nothing to watch: a short sleep
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
