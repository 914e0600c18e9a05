#pragma once
// A station on fake services for the fuzzers: a fresh Program for every
// input, its TNC on COM1:. The screen is shared between inputs (it is large
// and nothing in it is carried into the next Program).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"
#include "platform/memory_file_system.h"

// The TNC port, keeping each write apart so that a check sees where one ends.
class RecordingPort : public FakeSerialPort {
  public:
    int write(std::string_view bytes) override {
        writes.emplace_back(bytes);
        return FakeSerialPort::write(bytes);
    }
    std::vector<std::string> writes;
};

struct FuzzStation {
    FuzzStation();

    FakeClock clock;
    FakeKeyboard keyboard;
    RecordingPort com1;
    FakeSerialPort com2;
    FakeSpeaker speaker;
    MemoryFileSystem files;
    Platform platform;
    Program program;

    // Bytes arriving on the TNC port in pieces, with packet intake running
    // after each piece as the polling loop would run it, and once more.
    void hear(std::string_view bytes);
    // Settings from the bits of one byte, so that an input chooses them.
    void choose_settings(std::uint8_t bits);
    // Tables one short of full in every direction, so that overflows happen.
    void fill_tables();
};

// Splits an input into a settings byte and the rest.
struct FuzzInput {
    std::uint8_t settings = 0;
    std::string_view bytes;
};
FuzzInput split_input(const std::uint8_t* data, std::size_t size);
