// Arbitrary bytes through the NMEA decoder, by every road a sentence takes:
// the sensor port (read_gps_port, in pieces as the port fills), the TNC port
// with NMEA on it, and trackers' packets (with the GGA-body repair). The
// first byte chooses the settings; its 0x02 bit also sets a UTC offset.
#include <algorithm>

#include "fuzz_station.h"
#include "packets/intake.h"
#include "sensors/sensor_port.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput in = split_input(data, size);
    FuzzStation station;
    station.choose_settings(in.settings);
    Program& p = station.program;
    if (in.settings & 0x02) p.settings.UtcOffset = -5;
    p.settings.SensorPort = "COM2:";
    p.settings.GpsOnSensorPort = kTrue;
    p.settings.SensorPollPeriod = 5;
    station.com2.open("4800,N,8,1,CS0,DS0,CD0", 1024);

    // The sensor port.
    std::string_view rest = in.bytes;
    constexpr std::size_t kPiece = 600;
    while (!rest.empty()) {
        const std::size_t n = std::min(rest.size(), kPiece);
        station.com2.receive(rest.substr(0, n));
        rest.remove_prefix(n);
        read_gps_port(p);
        station.clock.advance(0.5f);
        if (p.core.PendingFixTime != 0) commit_pending_fix(p);
    }

    // The same bytes as lines on the TNC port, and as the information field
    // of packets from a tracker.
    p.settings.NmeaOnTncPort = kTrue;
    station.com1.receive(std::string(in.bytes.substr(0, 1500)) + "\r\n");
    packet_intake(p);
    std::string_view lines = in.bytes.substr(0, 2048);
    while (!lines.empty()) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        station.com1.receive("N3ABC-7>TEKO:" + std::string(lines.substr(0, end)) + "\r\n");
        lines.remove_prefix(std::min(end + 1, lines.size()));
        packet_intake(p);
    }
    commit_pending_fix(p);
    return 0;
}
