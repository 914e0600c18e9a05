// Arbitrary destinations and information fields through the translation of
// today's position forms, and every translation on through packet intake:
// nothing may crash, and what comes out is read by the station's own decoders.
#include <algorithm>

#include "fuzz_station.h"
#include "packets/intake.h"
#include "packets/todays_forms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    // The destination is up to the first newline, the information field after it.
    const std::size_t cut = std::min(all.find('\n'), all.size());
    const std::string_view destination = all.substr(0, std::min<std::size_t>(cut, 9));
    const std::string_view info = cut < all.size() ? all.substr(cut + 1) : std::string_view();
    std::string out;
    if (todays::translate(destination, info, "251200", out) && out.size() > info.size() + 64)
        __builtin_trap();  // a translation never grows a field without bound

    FuzzStation station;
    station.program.packets.TranslateTodaysForms = true;
    std::string line = "W1AW>" + std::string(destination) + ",WIDE1-1:" + std::string(info);
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    station.com1.receive(line + "\r\n");
    packet_intake(station.program);
    return 0;
}
