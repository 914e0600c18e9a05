// Arbitrary bytes from the TNC port through packet intake. The first byte
// chooses the settings; the rest arrives on the port in pieces, with intake
// running after each piece as the polling loop would run it.
#include <algorithm>

#include "fuzz_station.h"
#include "packets/intake.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput in = split_input(data, size);
    FuzzStation station;
    station.choose_settings(in.settings);
    std::string_view rest = in.bytes;
    constexpr std::size_t kPiece = 700;
    while (!rest.empty()) {
        const std::size_t n = std::min(rest.size(), kPiece);
        station.com1.receive(rest.substr(0, n));
        rest.remove_prefix(n);
        packet_intake(station.program);
    }
    packet_intake(station.program);
    return 0;
}
