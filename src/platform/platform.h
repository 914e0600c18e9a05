#pragma once
// The six services the program runs on, handed to it as one bundle.

#include <functional>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/serial_port.h"
#include "platform/speaker.h"

// What the ports stand for (links/port_devices.h); the station may change it.
class PortDevices;

struct Platform {
    Display& display;
    Keyboard& keyboard;
    SerialPort& com1;
    SerialPort& com2;
    Clock& clock;
    Speaker& speaker;
    FileSystem& files;
    // Called by the polling loop when a pass found nothing to do: sleeps a few
    // milliseconds on the serial descriptors and window events. Tests leave it empty.
    std::function<void(int max_ms)> idle;
    // Tells whoever started the station something the operator must know
    // (a port that could not be opened, and why): standard error. Tests leave it empty.
    std::function<void(std::string_view)> report = {};
    // The bytes of memory the program could still take, as the help pages
    // show it; negative when not known. Tests leave it empty.
    std::function<long long()> free_memory = {};
    // What the ports stand for, where the program may change it (the
    // first-run question, the PORTS file saved with the configuration).
    // Tests leave it empty.
    PortDevices* devices = nullptr;
    // Sleeps until the descriptor becomes readable (or a key or window event
    // comes), at most max_ms milliseconds: how a reader waiting for the rest
    // of its input wakes as soon as it arrives. Tests leave it empty; such
    // waits then let the clock run for the whole time.
    std::function<void(int fd, int max_ms)> wait_readable = {};

    // "COM1:" or "COM2:" (any case); nullptr for anything else.
    SerialPort* port(std::string_view name) const;
};
