// Arbitrary bytes from the TNC port through packet intake. The first byte
// chooses the settings; the rest arrives on the port in pieces, with intake
// running after each piece as the polling loop would run it.

#include "fuzz_station.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput in = split_input(data, size);
    FuzzStation station;
    station.choose_settings(in.settings);
    station.hear(in.bytes);
    return 0;
}
