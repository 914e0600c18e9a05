#pragma once
// Signals from outside the program. SIGUSR1 only raises a flag; the polling
// loop takes the flag and writes the screenshot itself. SIGTERM, SIGINT and
// SIGHUP raise the flag that asks the program to end as a confirmed quit
// does. SIGPIPE and SIGXFSZ are ignored, so that a write to a reader that has
// gone, or past a file-size limit, fails as a write error instead of ending
// the program.

// Installs the SIGUSR1 handler; false when it could not be installed.
bool install_screenshot_signal();
// True once for each request that arrived since the last call.
bool take_screenshot_request();

// Installs the handlers of the ending signals and ignores SIGPIPE and
// SIGXFSZ; false when one of them could not be installed.
bool install_end_signals();
// True once when an ending signal arrived since the last call.
bool take_end_request();
// Whether an ending signal waits to be taken, without taking it: a command
// the station runs for the operator is stopped when one comes.
bool end_request_pending();
