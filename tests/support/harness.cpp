#include "support/harness.h"

Harness::Harness() : files(std::make_unique<MemoryFileSystem>()) {
    platform_ = std::make_unique<Platform>(
        Platform{display, keyboard, com1, com2, clock, speaker, *files, {}});
    program_ = std::make_unique<Program>(*platform_);
}

Harness::~Harness() = default;

FakeSerialPort& Harness::tnc() {
    return program_->settings.TncPort == "COM2:" ? com2 : com1;
}

void Harness::hear(std::string_view monitor_line) {
    tnc().receive(monitor_line);
    tnc().receive("\r\n");
}
