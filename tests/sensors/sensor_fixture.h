#pragma once
// A station N0TKO (TNC on COM1:) with a sensor device on COM2:, and NMEA
// sentences with their checksums.

#include <string>
#include <string_view>

#include "packets/intake_fixture.h"
#include "sensors/nmea.h"

// "$" + body + "*" + its checksum.
inline std::string sentence(std::string_view body) {
    return "$" + std::string(body) + "*" + nmea::checksum_of(body);
}

class SensorStation : public TestStation {
  public:
    // The device on COM2: as the configuration names it.
    void sensor_on_com2(float Settings::*device) {
        p.settings.SensorPort = "COM2:";
        p.settings.*device = kTrue;
        p.settings.SensorPollPeriod = 5;
        h.com2.open("4800,N,8,1,CS0,DS0,CD0", 1024);
    }
    // Lines as a receiver sends them: each followed by CR LF.
    void device_sends_lines(std::string_view lines) {
        std::string bytes;
        std::size_t from = 0;
        while (from <= lines.size()) {
            const std::size_t nl = lines.find('\n', from);
            const std::string_view one =
                lines.substr(from, nl == std::string_view::npos ? nl : nl - from);
            if (!one.empty()) bytes += std::string(one) + "\r\n";
            if (nl == std::string_view::npos) break;
            from = nl + 1;
        }
        h.com2.receive(bytes);
    }
    std::string own() const { return posit(0); }
};
