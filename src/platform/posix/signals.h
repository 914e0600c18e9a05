#pragma once
// A screenshot on request from outside: SIGUSR1 only raises a flag; the
// polling loop takes the flag and writes the screenshot itself.

// Installs the SIGUSR1 handler; false when it could not be installed.
bool install_screenshot_signal();
// True once for each request that arrived since the last call.
bool take_screenshot_request();
