// Feeds arbitrary bytes to the configuration reader as the configuration
// file: it must never crash, read out of bounds or keep more than it should,
// and what it read must save and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/configuration.h"
#include "core/program.h"
#include "platform/memory_file_system.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FakeClock clock;
    static FakeKeyboard keyboard;
    static FakeSerialPort com1, com2;
    static SilentSpeaker speaker;
    static Display display;
    MemoryFileSystem files;
    Platform platform{display, keyboard, com1, com2, clock, speaker, files, {}};
    Program p(platform);

    const char* name = "\\CFIG313.TKO";
    files.put(name, std::string_view(reinterpret_cast<const char*>(data), size));
    read_configuration(p, name);
    check(p.core.LastErrorCode == 0 || p.core.LastErrorCode == 62);
    check(p.tables.PositList[0].size() == 80 || p.core.LastErrorCode == 62);
    check(p.settings.MyCall.size() <= 9);
    const auto lines = configuration_lines(p);
    check(lines.size() == kConfigLines);
    for (const std::string& line : lines) check(line.size() <= 255);

    // Whatever was read saves as a complete file and reads back without error.
    check(write_configuration(p, name));
    Program again(platform);
    read_configuration(again, name);
    check(again.core.LastErrorCode == 0);
    return 0;
}
