#include "support/harness.h"

namespace {
// Until the in-memory file system lands every file is missing.
class NoFiles : public FileSystem {
public:
    int open(std::string_view, OpenMode, int) override { return fserr::FileNotFound; }
    int close(int) override { return 0; }
    void close_all() override {}
    int read_line(int, std::string&) override { return fserr::BadFileNumber; }
    int read_field(int, std::string&) override { return fserr::BadFileNumber; }
    bool eof(int) override { return true; }
    int write(int, std::string_view, bool) override { return fserr::BadFileNumber; }
    bool exists(std::string_view) override { return false; }
    int remove(std::string_view) override { return fserr::FileNotFound; }
    int rename(std::string_view, std::string_view) override { return fserr::FileNotFound; }
    int list(std::string_view, std::vector<std::string>&) override { return 0; }
    int run_shell(std::string_view) override { return 0; }
    int read_all(std::string_view, std::string&) override { return fserr::FileNotFound; }
    int write_all(std::string_view, std::string_view) override { return fserr::PathNotFound; }
};
}  // namespace

Harness::Harness() : files(std::make_unique<NoFiles>()) {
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
