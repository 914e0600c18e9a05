// The satellite-navigation receiver's LAT, LON and SPEED lines.
#include "sensor_fixture.h"
#include "sensors/sensor_port.h"

namespace {

// Checks that read_satnav_fix joins the latitude, longitude and speed lines into one own record,
// with 39 05.12 becoming 3905.12N and a missing heading 000.
TEST(SatNav, TheSpeedLineMakesTheOwnRecordFromTheLastLatitudeAndLongitude) {
    struct Case {
        const char* speed_line;
        const char* own;  // from column 18
    } cases[] = {
        {"  SPEED 12.3   HDG 123", "z221200/3905.12N/07630.45W/123/ 12/SATNAV Fix"},
        {"  SPEED  5.5", "z221200/3905.12N/07630.45W/000/5.5/SATNAV Fix"},
    };
    for (const auto& c : cases) {
        SensorStation s;
        s.sensor_on_com2(&Settings::SatNavReceiver);
        // The speed line comes last because it completes the record; speed fills three columns,
        // 12.3 as " 12" and 5.5 whole.
        s.device_sends_lines(std::string("    LAT    39 05.12\n    LON    76 30.45\n") +
                             c.speed_line);
        read_satnav_fix(s.p);
        EXPECT_EQ(text::mid(s.own(), 18), c.own) << c.speed_line;
        EXPECT_EQ(text::left(s.h.row(25), 14), "SATNAV POSIT: ") << c.speed_line;
    }
}

}  // namespace
