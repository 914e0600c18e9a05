/*
 * Turns signals into flags that ordinary code polls: a handler only sets a sig_atomic_t, and the
 * take functions read and clear it, so several signals before one take count as a single request.
 */
#include "platform/posix/signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace {
volatile std::sig_atomic_t screenshot_requested = 0;
volatile std::sig_atomic_t end_requested = 0;

extern "C" void on_screenshot_signal(int) { screenshot_requested = 1; }
extern "C" void on_end_signal(int) { end_requested = 1; }

bool handle(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(signal_number, &action, nullptr) == 0;
}
}  // namespace

bool install_screenshot_signal() { return handle(SIGUSR1, on_screenshot_signal); }

bool take_screenshot_request() {
    if (!screenshot_requested) return false;
    screenshot_requested = 0;
    return true;
}

bool install_end_signals() {
    bool ok = true;
    // handle() stands before "&& ok" so that one failure does not keep the remaining signals from
    // being set up.
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ok = handle(s, on_end_signal) && ok;
    for (int s : {SIGPIPE, SIGXFSZ}) ok = handle(s, SIG_IGN) && ok;
    return ok;
}

bool take_end_request() {
    if (!end_requested) return false;
    end_requested = 0;
    return true;
}

bool end_request_pending() { return end_requested != 0; }
