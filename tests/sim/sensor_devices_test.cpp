// The simulated sensor devices, read back by the station's own decoders.
#include "sim/sensors/sensor_devices.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "links/serial_backends.h"
#include "station/loop.h"
#include "sensors/df.h"
#include "sensors/sensor_fixture.h"
#include "sensors/weather.h"

namespace {

// The unnamed stream is destroyed at the end of its statement, so the contents are flushed and the
// file closed before the path is returned. Writing the same name again replaces the file.
std::string temp_file(const std::string& name, const std::string& contents) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << contents;
    return path;
}

TEST(SimGps, ARouteMovesTheOwnStationAlongItWithCourseAndSpeed) {
    SensorStation s;
    s.sensor_on_com2(&Settings::GpsOnSensorPort);
    // Due east from 39N 76.5W at 60 knots: one nautical mile a minute.
    sim::NmeaRoute gps({{39.0, -76.5}, {39.0, -76.0}}, 60);
    const double start = s.h.now();
    // 700 steps of 0.1 second make the 70 seconds checked below. The times given to the route
    // begin at 1000, yet it is expected to have moved for only 70 seconds: it counts from its
    // first call, not from zero.
    for (int i = 0; i < 700; ++i) {
        s.h.com2.receive(gps.output_until(s.h.now() - start + 1000));
        s.h.run_for(0.1f);
    }
    // 70 seconds east: 1.17 nm, 1.5 minutes of longitude at 39N.
    const std::string own = s.own();
    EXPECT_EQ(text::cols(own, 25, 33), "/3900.00N") << own;
    // The route starts at 76.5 degrees west, or 7630.0, and 1.5 minutes east of that is 7628.5.
    // The tolerance leaves room for the delay between a fix being sent and the station taking it
    // up.
    EXPECT_NEAR(text::val(text::cols(own, 35, 42)), 7628.5f, 0.2f) << own;
    EXPECT_EQ(text::cols(own, 44, 51), "o090/060") << own;
}

TEST(SimGps, ALogIsReplayedAtThePaceOfItsTimes) {
    sim::NmeaReplay log(
        {"$GPGGA,120000,x", "$GPRMC,120000,y", "$GPGGA,120001,z", "$GPGGA,120004,w"});
    // The first call ties the log's 120000 to time 100, whatever the log's own clock says. 120001
    // is then due at 101 and 120004 at 104, and sentences of the same second come out together.
    // The log starts over one second after its last time, at 105.
    EXPECT_EQ(log.output_until(100), "$GPGGA,120000,x\r\n$GPRMC,120000,y\r\n");
    EXPECT_EQ(log.output_until(100.9), "");
    EXPECT_EQ(log.output_until(101), "$GPGGA,120001,z\r\n");
    EXPECT_EQ(log.output_until(103.5), "");
    EXPECT_EQ(log.output_until(104), "$GPGGA,120004,w\r\n");
    EXPECT_EQ(log.output_until(105), "$GPGGA,120000,x\r\n$GPRMC,120000,y\r\n") << "it repeats";
}

// A log of one of today's multi-constellation receivers: every second RMC,
// VTG and GGA first, then the satellites of four systems, 1.1 to 1.8 KB.
std::string multi_constellation_log(int seconds) {
    std::string log;
    for (int t = 0; t < seconds; ++t) {
        // The seconds go into a two-digit field of the time, so the log has to stay below 60
        // seconds to hold valid times.
        char hhmmss[24];
        std::snprintf(hhmmss, sizeof hhmmss, "1200%02d.00", t);
        const std::string time = hhmmss;
        std::vector<std::string> bodies = {
            "GNRMC," + time + ",A,3728.0549,N,12213.8639,W,0.02,,030127,,,A,V",
            "GNVTG,,T,,M,0.02,N,0.04,K,A",
            "GNGGA," + time + ",3728.0549,N,12213.8639,W,1,12,0.62,12.3,M,-29.9,M,,",
        };
        for (const char* system : {"1", "2", "3", "4"})
            bodies.push_back("GNGSA,A,3,02,05,07,13,14,15,17,19,20,24,28,30,1.05,0.62,0.85," +
                             std::string(system));
        // Second 0 has 10 of these sentences, second 7 has 17, and second 8 is back at 10. The
        // first ten have the same talkers every time; the growth is in the GB ones.
        const int views = 10 + t % 8;  // the sky changes: the epochs grow and shrink
        for (int v = 0; v < views; ++v) {
            const char* talker = v < 4 ? "GP" : v < 7 ? "GL" : v < 10 ? "GA" : "GB";
            bodies.push_back(std::string(talker) + "GSV,4," + std::to_string(v % 4 + 1) +
                             ",14,02,45,123,38,05,67,045,41,07,12,300,29,13,33,210,35,1");
        }
        for (const std::string& b : bodies) log += sim::nmea_line(b);
    }
    return log;
}

// Paced at the line speed, the sentences come one after another as they do
// from a receiver on a serial line, and the fix among them is found; all at
// once, the flood drain would throw the RMC and GGA away every second.
TEST(SimGps, AMultiConstellationLogGivesItsFixAtTheLineSpeed) {
    const std::string log = multi_constellation_log(20);
    // The average size of one second of the log. The lower bound matters: at 9600 the line carries
    // 960 bytes a second, so a whole epoch does not fit into its second, while 38400 has room to
    // spare. Both cases are run below.
    std::size_t epoch = log.size() / 20;
    ASSERT_GT(epoch, 1100u);
    ASSERT_LT(epoch, 1800u);
    for (const char* speed : {"9600", "38400"}) {
        SensorStation s;
        FakeClock& clock = s.h.clock;
        auto gps = make_serial_port("sim-gps:" + temp_file("multi.nmea", log), &clock);
        Platform platform{s.h.display, s.h.keyboard, s.h.com1, *gps,   clock,
                          s.h.speaker, *s.h.files,   {}};
        // A second Program is needed because the station's own one is tied to the fake COM2, and
        // here the simulated receiver has to stand in that place. The settings, tables and core
        // are taken from the prepared station, and the two share the clock, display and other
        // devices.
        Program p(platform);
        p.settings = s.p.settings;
        p.tables = s.p.tables;
        p.core = s.p.core;
        p.settings.SensorPort = "COM2:";
        p.settings.GpsOnSensorPort = kTrue;
        p.settings.SensorPollPeriod = 5;
        ASSERT_EQ(gps->open(std::string(speed) + ",N,8,1,CS0,DS0,CD0", 1024), 0);
        // At most 150 passes of 0.1 second, so the fix has 15 seconds to show up, and the loop
        // ends early once it does. The expected text is the log's position cut to hundredths:
        // 3728.0549 becomes 3728.05 and 12213.8639 becomes 12213.86.
        for (int i = 0; i < 150 && text::cols(p.tables.PositList[0], 25, 43) !=
                                       "/3728.05N/12213.86W";
             ++i) {
            clock.advance(0.1f);
            loop_pass(p);
        }
        EXPECT_EQ(text::cols(p.tables.PositList[0], 25, 43), "/3728.05N/12213.86W") << speed;
    }
}

TEST(SimGps, BytesArriveAtTheLineSpeed) {
    FakeClock clock;
    auto gps = make_serial_port("sim-gps:" + temp_file("paced.nmea", multi_constellation_log(3)),
                                &clock);
    ASSERT_EQ(gps->open("9600,N,8,1", 1024), 0);
    int seen = gps->bytes_waiting();
    clock.advance(0.5f);
    seen += gps->bytes_waiting();
    EXPECT_NEAR(seen, 480, 2) << "960 bytes a second";
    gps->read(seen);
    // Ten seconds without a read: the line could carry 9600 bytes in that time, far more than the
    // 1024 the port was opened with, so the count has to stop at the buffer size.
    for (int i = 0; i < 100; ++i) {
        clock.advance(0.1f);
        gps->bytes_waiting();
    }
    EXPECT_EQ(gps->bytes_waiting(), 1024) << "what the buffer takes; the rest waits or is lost";
    EXPECT_EQ(gps->take_error(), 0) << "as on a serial line, no overflow of the buffer";
}

TEST(SimWeather, ItsLinesReadBackAsTheWeatherTheyCarry) {
    Settings rain;
    rain.RainGauge = kTrue;
    // Direction 4 reads back as 090, and 0 as 360 rather than 000. The rain count loses its last
    // digit, 1234 giving R123, and a negative temperature keeps its sign within the three places,
    // as T-06.
    EXPECT_EQ(weather_from_station_line(rain, "\n" + sim::WeatherStation::line(4, 10, 72, 1234)),
              "_090/010/T072/R123/Ultmtr-II(auto)   ");
    EXPECT_EQ(weather_from_station_line(rain, "\n" + sim::WeatherStation::line(0, 3, -6, 0)),
              "_360/003/T-06/R000/Ultmtr-II(auto)   ");
    sim::WeatherStation station;
    // The first call sends one line and sets the pace from there: lines at 10, 12 and 14 make
    // three of 16 bytes, not a backlog reaching back to time 0.
    std::string out = station.output_until(10);
    out += station.output_until(14);
    EXPECT_EQ(out.size(), 3 * 16u) << "a line every 2 seconds";
}

TEST(SimDf, TheUnitsSamplesAverageToItsBearing) {
    SensorStation s;
    for (const double bearing : {90.0, 200.0, 337.5}) {
        sim::DfUnit unit(bearing, 7);
        std::string samples = unit.output_until(0);
        samples += unit.output_until(3);
        EXPECT_GE(samples.size(), 30u);
        // Single samples are coarse and scattered, so only their average is compared, and only to
        // within 12 degrees.
        const int got = static_cast<int>(text::val(average_bearings(s.p, samples)));
        EXPECT_NEAR(got, bearing, 12) << bearing;
    }
    // The letters count up from '@' in steps of 22.5 degrees: 90 is four steps, giving 'D'. 359 is
    // nearest to step 16, a full circle, and so wraps round to '@' instead of going past the last
    // letter.
    EXPECT_EQ(sim::DfUnit::sample_for(90), 'D');
    EXPECT_EQ(sim::DfUnit::sample_for(359), '@');
}

TEST(SimSensorBackends, NamesThatCannotWorkSayWhy) {
    FakeClock clock;
    struct Case {
        std::string backend;
        const char* why;
    } cases[] = {
        {"sim-gps:", "give a log file"},
        {"sim-gps:/no/such/log", "cannot be read"},
        {"sim-gps:route=" + temp_file("bad_route", "39 north\n"), "not a waypoint"},
        {"sim-df:bearing=east", "not a number"},
        {"sim-gps:route=" + temp_file("route", "39 -76.5\n39 -76\n") + ",knots=0", "not a speed"},
    };
    for (const auto& c : cases) {
        // A port object comes back even for a name that cannot work. The failure shows when it is
        // opened, and error_detail then holds the reason.
        auto port = make_serial_port(c.backend, &clock);
        EXPECT_NE(port->open("4800", 1024), 0) << c.backend;
        EXPECT_NE(port->error_detail().find(c.why), std::string::npos)
            << c.backend << ": " << port->error_detail();
    }
}

TEST(SimSensorBackends, ADeviceSendsAsTheClockRuns) {
    FakeClock clock;
    for (const char* backend : {"sim-wx", "sim-df:bearing=120", "sim-gps:route="}) {
        std::string name = backend;
        if (name == "sim-gps:route=") name += temp_file("route2", "39 -76.5\n39 -76\n");
        auto port = make_serial_port(name, &clock);
        ASSERT_EQ(port->open("4800", 1024), 0) << name;
        clock.advance(5);
        EXPECT_GT(port->bytes_waiting(), 10) << name;
        // An hour passes in one jump, so everything a device would have sent falls due at a single
        // poll.
        clock.advance(3600);
        EXPECT_LE(port->bytes_waiting(), 1024)
            << name << ": a port buffer never grows past its size";
    }
}

}  // namespace
