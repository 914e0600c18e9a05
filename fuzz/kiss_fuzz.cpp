// Arbitrary bytes from a KISS TNC through the KISS receiver and the AX.25
// decoder. The first byte chooses the TNC port taken and how the bytes are
// cut into reads. Every decoded UI frame must give one monitor line without
// line ends, and encoding it again must give the same line.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "links/ax25.h"
#include "links/kiss.h"

namespace {

void check_frame(const std::string& bytes) {
    const auto decoded = ax25::decode_frame(bytes);
    if (!decoded || !decoded->is_ui()) return;
    const std::string line = ax25::monitor_line(*decoded);
    if (line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    const auto again = ax25::encode_ui_frame(decoded->frame);
    if (!again) __builtin_trap();  // what was decoded can be sent
    const auto back = ax25::decode_frame(*again);
    if (!back || ax25::monitor_line(*back) != line) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int port = data[0] & 0x0F;
    const std::size_t piece = 1 + (data[0] >> 4) * 7u;
    kiss::Receiver rx(port);
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    while (!rest.empty()) {
        const std::size_t n = std::min(rest.size(), piece);
        rx.feed(rest.substr(0, n));
        rest.remove_prefix(n);
        while (rx.has_frame()) check_frame(rx.pop());
    }
    return 0;
}
