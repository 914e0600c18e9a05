// Arbitrary bytes from a weather station and from a DF unit through their
// readers, as the polling loop reads them (the own record then stored), and
// the SatNav receiver's lines. The first byte chooses the settings; its 0x02
// bit also turns on the rain gauge and GPS-relative bearings.
#include <algorithm>

#include "fuzz_station.h"
#include "sensors/df.h"
#include "sensors/sensor_port.h"
#include "sensors/weather.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput in = split_input(data, size);
    FuzzStation station;
    station.choose_settings(in.settings);
    Program& p = station.program;
    p.settings.SensorPort = "COM2:";
    p.settings.RainGauge = flag(in.settings & 0x02);
    p.settings.GpsOnSensorPort = flag(in.settings & 0x02);
    station.com2.open("2400,N,8,1,CS0,DS0,CD0", 1024);

    for (float Settings::*device :
         {&Settings::WxStation, &Settings::DfUnit, &Settings::SatNavReceiver}) {
        p.settings.WxStation = p.settings.DfUnit = p.settings.SatNavReceiver = kFalse;
        p.settings.*device = kTrue;
        std::string_view rest = in.bytes;
        constexpr std::size_t kPiece = 300;
        while (!rest.empty()) {
            const std::size_t n = std::min(rest.size(), kPiece);
            station.com2.receive(rest.substr(0, n));
            rest.remove_prefix(n);
            if (device == &Settings::WxStation) read_wx_station(p);
            if (device == &Settings::DfUnit) read_df_unit(p);
            if (device == &Settings::SatNavReceiver) read_satnav_fix(p);
            store_own_reading(p);
        }
        station.com2.read(4096);
        p.sensors.LineBuffer.clear();
    }
    show_weather(p, 0);
    average_bearings(p, in.bytes);
    weather_from_station_line(p.settings, in.bytes.substr(0, 15));
    typed_three(in.bytes.substr(0, 8));
    return 0;
}
