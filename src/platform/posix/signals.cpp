#include "platform/posix/signals.h"

#include <signal.h>

#include <csignal>

namespace {
volatile std::sig_atomic_t screenshot_requested = 0;

extern "C" void on_screenshot_signal(int) { screenshot_requested = 1; }
}  // namespace

bool install_screenshot_signal() {
    struct sigaction action {};
    action.sa_handler = on_screenshot_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGUSR1, &action, nullptr) == 0;
}

bool take_screenshot_request() {
    if (!screenshot_requested) return false;
    screenshot_requested = 0;
    return true;
}
