#pragma once
// The polling loop's rest when a pass found nothing to do: sleep until a
// descriptor (a serial port, the window's event source) becomes readable,
// at most max_ms milliseconds. Descriptors below 0 are skipped, so an idle
// station costs almost no CPU whichever ports are open.

#include <vector>

void idle_wait(const std::vector<int>& fds, int max_ms);

// True when a key or other input waits on the descriptor now (no waiting).
bool readable_now(int fd);
