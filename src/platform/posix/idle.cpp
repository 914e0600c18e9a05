#include "platform/posix/idle.h"

#include <poll.h>

void idle_wait(const std::vector<int>& fds, int max_ms) {
    if (max_ms <= 0) return;
    std::vector<pollfd> wanted;
    wanted.reserve(fds.size());
    for (int fd : fds) {
        if (fd >= 0) wanted.push_back({fd, POLLIN, 0});
    }
    // An interruption by a signal simply ends the rest early: the loop comes
    // back at once and looks again.
    ::poll(wanted.data(), static_cast<nfds_t>(wanted.size()), max_ms);
}

bool readable_now(int fd) {
    if (fd < 0) return false;
    pollfd wanted{fd, POLLIN, 0};
    return ::poll(&wanted, 1, 0) > 0;
}
