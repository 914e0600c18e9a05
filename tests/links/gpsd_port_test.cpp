// NMEA from gpsd: the stand-in speaks the part of gpsd's protocol the port uses.
#include "links/gpsd_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "station/loop.h"
#include "sim/gpsd_standin.h"
#include "sensors/sensor_fixture.h"

namespace {

// Pumps the stand-in and the port until `done`, for at most 20 seconds.
bool until(GpsdStandIn& gpsd, GpsdPort& port, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        gpsd.pump(10);
        port.bytes_waiting();
        if (done()) return true;
    }
    return false;
}

const std::string kRmc =
    sentence("GPRMC,123519,A,4807.038,N,01131.000,E,005.5,054.7,230394,,") + "\r\n";

TEST(GpsdPort, AsksForNmeaAndPassesOnlyTheSentences) {
    GpsdStandIn gpsd;
    ASSERT_EQ(gpsd.listen(), "");
    GpsdPort port("127.0.0.1", std::to_string(gpsd.port()));
    ASSERT_EQ(port.open("4800", 1024), 0);
    ASSERT_TRUE(until(gpsd, port, [&] { return gpsd.watching(); }));
    gpsd.send_nmea(kRmc + "{\"class\":\"DEVICE\",\"path\":\"/dev/ttyUSB0\"}\r\n" + kRmc);
    ASSERT_TRUE(until(gpsd, port, [&] { return port.bytes_waiting() >= int(2 * kRmc.size()); }));
    EXPECT_EQ(port.read(4096), kRmc + kRmc) << "the greeting and JSON lines are not NMEA";
    EXPECT_EQ(port.error_detail(), "");
}

TEST(GpsdPort, ALostConnectionIsTriedAgainAndSaysSo) {
    GpsdStandIn gpsd;
    ASSERT_EQ(gpsd.listen(), "");
    GpsdPort port("127.0.0.1", std::to_string(gpsd.port()));
    ASSERT_EQ(port.open("4800", 1024), 0);
    ASSERT_TRUE(until(gpsd, port, [&] { return gpsd.watching(); }));
    gpsd.drop_client();
    ASSERT_TRUE(until(gpsd, port, [&] { return !port.connected(); }));
    EXPECT_EQ(port.take_error(), 57);
    EXPECT_NE(port.error_detail().find("gpsd: connection closed, again in 1 s"), std::string::npos)
        << port.error_detail();
    EXPECT_TRUE(port.is_open()) << "the station keeps its port while gpsd is away";
    ASSERT_TRUE(until(gpsd, port, [&] { return gpsd.watching() && port.connected(); }));
    EXPECT_EQ(gpsd.connections(), 2);
    EXPECT_NE(port.error_detail().find(" is back"), std::string::npos);
    gpsd.send_nmea(kRmc);
    ASSERT_TRUE(until(gpsd, port, [&] { return port.bytes_waiting() >= int(kRmc.size()); }));
}

TEST(GpsdPort, NoGpsdRunningLeavesThePortOpenAndSaysWhy) {
    int free_port = 0;
    {
        GpsdStandIn probe;
        ASSERT_EQ(probe.listen(), "");
        free_port = probe.port();
    }
    GpsdPort port("127.0.0.1", std::to_string(free_port));
    EXPECT_EQ(port.open("4800", 1024), 0);
    EXPECT_TRUE(port.is_open());
    EXPECT_NE(port.error_detail().find("again in 1 s"), std::string::npos) << port.error_detail();
}

TEST(GpsdPort, TheStationTakesItsFixFromGpsdAndShowsALostConnection) {
    SensorStation s;
    GpsdStandIn gpsd;
    ASSERT_EQ(gpsd.listen(), "");
    GpsdPort port("127.0.0.1", std::to_string(gpsd.port()));
    ASSERT_EQ(port.open("4800", 1024), 0);
    Platform platform{s.h.display, s.h.keyboard, s.h.com1,   port,
                      s.h.clock,   s.h.speaker,  *s.h.files, {}};
    Program station(platform);
    station.settings = s.p.settings;
    station.tables = s.p.tables;
    station.core = s.p.core;
    station.settings.SensorPort = "COM2:";
    station.settings.GpsOnSensorPort = kTrue;
    station.settings.SensorPollPeriod = 5;
    ASSERT_TRUE(until(gpsd, port, [&] { return gpsd.watching(); }));
    const auto own = [&] { return text::rtrim(station.tables.PositList[0]); };
    ASSERT_TRUE(until(gpsd, port, [&] {
        gpsd.send_nmea(kRmc);
        s.h.clock.advance(1);
        loop_pass(station);
        return text::mid(own(), 25, 19) == "/4807.03N/01131.00E";
    })) << own();
    gpsd.drop_client();
    ASSERT_TRUE(until(gpsd, port, [&] {
        loop_pass(station);
        return s.h.row(1).find("connection closed") != std::string::npos;
    })) << s.h.row(1);
}

}  // namespace
