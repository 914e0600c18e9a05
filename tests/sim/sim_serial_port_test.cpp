/*
 * Uses the simulated TNC the way the station uses a real one: make_serial_port builds it from a
 * text with options, open starts its time, and a fake clock decides what has arrived. The tests
 * poll with bytes_waiting before they read, since the poll brings in the lines that are due and
 * the answers to commands. Traffic comes from a capture file or from the generator, behind the
 * same port calls.
 */
#include "sim/sim_serial_port.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "links/serial_backends.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder named after it, removed at the end, and a clock at a fixed date
// and time. The ports are handed the address of the clock; being a member, it outlives those made
// in a test body.
class SimPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fresh_test_folder("teko_sim_port_",
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        clock.set(2026, 12, 22, 3600);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& content) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Puts a newline after each line, including a last one that had none, so a missing final
    // newline does not show in a comparison.
    std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::string out, line;
        while (std::getline(in, line)) out += line + "\n";
        return out;
    }
    fs::path dir_;
    FakeClock clock;
};

TEST_F(SimPortTest, ReplaysACaptureAtItsSpeedAndLogsWhatTheStationWrites) {
    const std::string cap = write("t.cap",
                                  "# demo\n"
                                  "10\tW3ABC>TEKO:!3903.50N/07630.25W-Home\n"
                                  "20\tKB3XYZ>BEACON:Net tonight\n");
    const std::string log = (dir_ / "tnc.log").string();
    auto port = make_serial_port("sim:" + cap + ",speed=10,once,log=" + log, &clock);
    ASSERT_EQ(port->open("9600,N,8,1,CS0,DS0,CD0", 2048), 0) << port->error_detail();
    EXPECT_EQ(port->bytes_waiting(), 0);
    // At speed=10 one second of the clock is ten of the capture: the line at 10 is due now, the
    // one at 20 after the next second.
    clock.advance(1);
    ASSERT_GT(port->bytes_waiting(), 0);
    EXPECT_EQ(port->read(100), "W3ABC>TEKO:!3903.50N/07630.25W-Home\r\n");
    port->write("\x03");
    // Echo is still on while this command goes in, so it comes back before its reply; the UN lines
    // after it do not. UN with a value reports the old setting, and UN alone the present one.
    port->write("ECHO OFF\r");
    port->write("UN TEKO via RELAY\r");
    port->write("UN \r");
    port->bytes_waiting();
    EXPECT_EQ(port->read(1000),
              "\r\ncmd:ECHO OFF\r\nECHO was ON\r\ncmd:UNPROTO was CQ\r\ncmd:"
              "UNPROTO TEKO VIA RELAY\r\ncmd:");
    port->write("conv\r");
    clock.advance(1);
    port->bytes_waiting();
    EXPECT_EQ(port->read(1000), "KB3XYZ>BEACON:Net tonight\r\n");
    // The control character is logged as ^C with no line break of its own, and each CR as a
    // newline.
    EXPECT_EQ(read(log), "^CECHO OFF\nUN TEKO via RELAY\nUN \nconv\n");
}

TEST_F(SimPortTest, TheReceiveBufferIsARealLimit) {
    std::string cap;
    for (int i = 0; i < 200; ++i) cap += std::to_string(i) + "\tW3ABC>TEKO:>status line\n";
    auto port = make_serial_port("sim:" + write("t.cap", cap), &clock);
    ASSERT_EQ(port->open("9600,N,8,1,CS0,DS0,CD0", 256), 0);
    port->bytes_waiting();
    // About 150 lines of 25 bytes fall due at once for a buffer of 256, which has room for ten of
    // them, 250 bytes.
    clock.advance(150);
    EXPECT_LE(port->bytes_waiting(), 256);
    EXPECT_EQ(port->take_error(), 69);
    // Taking the error clears it, so one overflow is reported once.
    EXPECT_EQ(port->take_error(), 0);
    // Whole lines only: the one the buffer could not take is dropped whole.
    const std::string got = port->read(300);
    EXPECT_GT(got.size(), 200u);
    std::string expected;
    while (expected.size() < got.size()) expected += "W3ABC>TEKO:>status line\r\n";
    expected.resize(got.size());
    EXPECT_EQ(got, expected);
}

TEST_F(SimPortTest, TimeGoesOnAcrossMidnight) {
    // Ten seconds before midnight. The line is due 20 seconds after opening, at 00:00:10, when the
    // clock's seconds of the day have already started again from 0.
    clock.set(2026, 12, 22, 86390);
    const std::string cap = write("t.cap", "20\tW3ABC>TEKO:>after midnight\n");
    auto port = make_serial_port("sim:" + cap + ",once", &clock);
    ASSERT_EQ(port->open("9600,N,8,1,CS0,DS0,CD0", 2048), 0);
    clock.advance(15);  // 00:00:05
    EXPECT_EQ(port->bytes_waiting(), 0);
    clock.advance(5);
    EXPECT_GT(port->bytes_waiting(), 0);
}

TEST_F(SimPortTest, TheGeneratorRunsBehindTheSameBackend) {
    auto port = make_serial_port("sim:gen,seed=3,stations=5,rate=60,speed=20", &clock);
    ASSERT_EQ(port->open("9600,N,8,1,CS0,DS0,CD0", 2048), 0);
    port->bytes_waiting();
    // Ten seconds at speed=20 are 200 seconds of traffic; at 60 packets a minute that is some 200
    // packets.
    clock.advance(10);
    EXPECT_GT(port->bytes_waiting(), 100);
}

TEST_F(SimPortTest, ABackendThatCannotBeMadeSaysWhyWhenOpened) {
    struct Case {
        std::string backend;
        std::string detail;
    };
    const Case cases[] = {
        {"sim:", "needs a capture file"},
        {"sim:" + (dir_ / "missing.cap").string(), "cannot open"},
        {"sim:gen,speed=fast", "speed=fast: not a number"},
        {"sim:gen,speed=inf", "not a number"},
        {"sim:gen,rate=nan", "not a number"},
        {"sim:gen,stations=2e39", "stations=2e39: give a whole number from 1 to 1000"},
        {"sim:gen,stations=2.5", "whole number"},
        {"sim:gen,seed=1e300", "seed=1e300: give a whole number from 0 to"},
        {"sim:gen,seed=-1", "from 0"},
        {"sim:gen,lat=91", "from -80 to 80"},
        {"sim:gen,lon=-1e40", "from -180 to 180"},
        {"sim:gen,speed=0", "from 0.001"},
        {"sim:gen,rate=0", "from 0.01"},
        {"sim:gen,colour=red", "bad option"},
        {"sim:" + write("bad.cap", "1\tok\nnot a line\n"), "line 2"},
    };
    // Opening gives 53 whatever the cause, so the detail text is what tells the cases apart.
    // Values such as 2e39 or 1e300 are well-formed numbers too large for an integer and have to be
    // refused by range, with the option named.
    for (const auto& c : cases) {
        auto port = make_serial_port(c.backend, &clock);
        EXPECT_EQ(port->open("9600,N,8,1,CS0,DS0,CD0", 2048), 53) << c.backend;
        EXPECT_NE(port->error_detail().find(c.detail), std::string::npos)
            << c.backend << ": " << port->error_detail();
        EXPECT_EQ(port->write("x\r"), 57) << c.backend;
    }
    // Without a clock the generator cannot be paced, so this fails on opening too. Below, the
    // largest seed taken is 2 to the power 53, up to which a double holds each whole number
    // exactly.
    EXPECT_EQ(make_serial_port("sim:gen", nullptr)->open("9600", 2048), 53);
    // The ends of each range are taken.
    EXPECT_EQ(make_serial_port("sim:gen,stations=1000,seed=9007199254740992,lat=-80,lon=180,"
                               "rate=100000,speed=10000",
                               &clock)
                  ->open("9600", 2048),
              0);
}

}  // namespace
