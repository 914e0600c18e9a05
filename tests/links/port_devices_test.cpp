// What COM1:/COM2: stand for: the PORTS file, the first-run question that
// asks it after the TNC questions, and the save with the configuration.
#include "links/port_devices.h"

#include <gtest/gtest.h>

#include "core/configuration.h"
#include "station/first_run.h"
#include "platform/memory_file_system.h"
#include "support/harness.h"

namespace {

class FakeDevices : public PortDevices {
  public:
    std::string backend(std::string_view port) const override {
        return port == "COM1:" ? com1 : port == "COM2:" ? com2 : port == "WEB:" ? web : "";
    }
    void set_backend(std::string_view port, std::string_view backend) override {
        (port == "COM1:" ? com1 : com2) = std::string(backend);
        ++changes;
    }
    std::vector<std::string> tnc_candidates() const override { return found; }
    std::vector<std::string> sensor_candidates() const override { return sensors; }
    std::string com1, com2, web;
    std::vector<std::string> found;
    std::vector<std::string> sensors;
    int changes = 0;
};

TEST(PortsFile, ReadsTheTwoPortsAndWritesThemBack) {
    PortBackends b = parse_ports_file(
        "# what the ports are\r\ncom1:  kiss-tcp:localhost:8001 \r\n\nCOM2: /dev/ttyUSB1\nCOM3: x\n"
        "COM1\nweb:  0.0.0.0:8073\n");
    EXPECT_EQ(b.com1, "kiss-tcp:localhost:8001");
    EXPECT_EQ(b.com2, "/dev/ttyUSB1");
    EXPECT_EQ(b.web, "0.0.0.0:8073");
    EXPECT_EQ(ports_file_lines(b).back(), "WEB: 0.0.0.0:8073");
    b.web.clear();
    EXPECT_EQ(ports_file_lines(b),
              (std::vector<std::string>{"COM1: kiss-tcp:localhost:8001", "COM2: /dev/ttyUSB1"}));
    EXPECT_TRUE(ports_file_lines({}).empty());
}

TEST(PortsFile, ABigFileOrAnOverlongLineStillGivesTheBackendsAfterIt) {
    struct Case {
        const char* name;
        std::string before;  // what stands in the file before the COM1: line
        const char* notice;
    } cases[] = {
        // Larger than any file the station reads in whole.
        {"65 MB of comments", [] {
             std::string comments;
             const std::string line = "# " + std::string(1000, 'c') + "\r\n";
             while (comments.size() < (std::size_t{65} << 20)) comments += line;
             return comments;
         }(),
         ""},
        {"a line of two megabytes", std::string(2u << 20, 'x') + "\r\n",
         "PORTS: 1 line longer than 1024 characters skipped"},
    };
    for (const Case& c : cases) {
        MemoryFileSystem files;
        files.put("PORTS", c.before + "COM1: kiss-tcp:localhost:8001\r\n");
        std::string notice;
        const PortBackends b = read_ports_file(files, notice);
        EXPECT_EQ(b.com1, "kiss-tcp:localhost:8001") << c.name;
        EXPECT_EQ(notice, c.notice) << c.name;
    }
    MemoryFileSystem none;
    std::string notice;
    EXPECT_EQ(read_ports_file(none, notice).com1, "");
    EXPECT_EQ(notice, "") << "no file is nothing to tell";
}

TEST(PortsFile, TheFirstRunAsksWhichDeviceTheTncPortIs) {
    struct Case {
        const char* name;
        std::string typed;
        std::string before;
        std::vector<std::string> found;
        std::string com1, com2;
    };
    const Case cases[] = {
        {"Return takes the first found",
         "W7ABC\r\r\r\r\r\r\r\r",
         "",
         {"kiss-tcp:localhost:8001", "/dev/ttyUSB0"},
         "kiss-tcp:localhost:8001",
         ""},
        {"Return keeps what --com1 said",
         "W7ABC\r\r\r\r\r\r\r\r",
         "/dev/ttyS0",
         {"/dev/ttyUSB0"},
         "/dev/ttyS0",
         ""},
        {"a typed address",
         "W7ABC\r\r\r\r\rtcp:10.0.0.5:8000\r\r\r",
         "",
         {},
         "tcp:10.0.0.5:8000",
         ""},
        {"the TNC on COM2:", "W7ABC\r2\r\r\r\r/dev/ttyACM0\r\r\r", "", {}, "", "/dev/ttyACM0"},
        {"no TNC, no question", "W7ABC\rn\r\r\r", "", {"/dev/ttyUSB0"}, "", ""},
    };
    for (const Case& c : cases) {
        Harness h;
        FakeDevices devices;
        devices.com1 = c.before;
        devices.found = c.found;
        h.program().io.devices = &devices;
        h.keyboard.type(c.typed);
        first_run_setup(h.program());
        EXPECT_EQ(devices.com1, c.com1) << c.name;
        EXPECT_EQ(devices.com2, c.com2) << c.name;
        EXPECT_EQ(h.keyboard.pending(), 0u) << c.name << ": every answer was asked for";
    }
}

TEST(PortsFile, TheFirstRunAsksWhichDeviceTheSensorPortIs) {
    // Answers: call, TNC port, speed, band, TNC type, TNC device, UTC offset,
    // then the sensor port and its questions, and last its device.
    const std::string tnc = "W7ABC\r\r\r\r\r\r\r";
    struct Case {
        const char* name;
        std::string typed;
        std::vector<std::string> sensors;
        std::string com2;
    };
    const std::vector<std::string> here = {"gpsd:localhost", "/dev/ttyUSB0", "/dev/ttyUSB1"};
    const Case cases[] = {
        {"a GPS takes gpsd when it answers", tnc + "2\rG\r\r\r\r\r", here, "gpsd:localhost"},
        {"a weather station is not offered gpsd, nor the TNC's device",
         tnc + "2\rW\r\r\r\r\r", here, "/dev/ttyUSB1"},
        {"a typed device", tnc + "2\rD\r\r\r/dev/ttyS1\r", here, "/dev/ttyS1"},
        {"nothing found: none", tnc + "2\rG\r\r\r\r\r", {}, "none"},
        {"no sensor, no question", tnc + "\r", here, ""},
    };
    for (const Case& c : cases) {
        Harness h;
        FakeDevices devices;
        devices.found = {"/dev/ttyUSB0"};
        devices.sensors = c.sensors;
        h.program().io.devices = &devices;
        h.keyboard.type(c.typed);
        first_run_setup(h.program());
        EXPECT_EQ(devices.com1, "/dev/ttyUSB0") << c.name;
        EXPECT_EQ(devices.com2, c.com2) << c.name;
        EXPECT_EQ(h.keyboard.pending(), 0u) << c.name << ": every answer was asked for";
    }
}

TEST(PortsFile, SavingTheConfigurationSavesWhatThePortsAre) {
    Harness h;
    FakeDevices devices;
    devices.com1 = "kiss:/dev/ttyUSB0,speed=9600";
    h.program().io.devices = &devices;
    ASSERT_TRUE(write_configuration(h.program(), "\\CFIG313.TKO"));
    EXPECT_EQ(h.read_file("\\PORTS"), "COM1: kiss:/dev/ttyUSB0,speed=9600\r\n");
    devices.web = "8073";
    ASSERT_TRUE(write_configuration(h.program(), "\\CFIG313.TKO"));
    EXPECT_EQ(h.read_file("\\PORTS"), "COM1: kiss:/dev/ttyUSB0,speed=9600\r\nWEB: 8073\r\n")
        << "the web page's setting is kept";
}

}  // namespace
