#pragma once
// Drives the real program on fake services: feed monitor lines to the TNC
// port, press keys, let time pass, run loop passes, then read the screen,
// the bytes written to the TNC, the tones and the files.

#include <memory>
#include <string>
#include <string_view>

#include "core/program.h"
#include "platform/memory_file_system.h"

class Harness {
public:
    Harness();
    ~Harness();

    Program& program() { return *program_; }
    Settings& settings() { return program_->settings; }

    FakeClock clock;
    FakeKeyboard keyboard;
    FakeSerialPort com1;
    FakeSerialPort com2;
    FakeSpeaker speaker;
    Display display;
    // Files in memory: fs().put(...) before a run, fs().get(...) after it.
    std::unique_ptr<MemoryFileSystem> files;
    MemoryFileSystem& fs() { return *files; }

    // The TNC port as the settings name it (COM1: unless TncPort says COM2:).
    FakeSerialPort& tnc();
    // One monitored line as the TNC prints it, CR LF added.
    void hear(std::string_view monitor_line);

    std::string row(int r) const { return display.text_row(r); }
    std::string screen() const { return display.text_dump(); }

private:
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Program> program_;
};
