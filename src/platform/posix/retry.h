#pragma once
// System calls that a signal interrupted are simply made again.

#include <cerrno>

namespace posix {

template <typename F>
auto retry_eintr(F call) {
    decltype(call()) rc;
    do {
        rc = call();
    } while (rc < 0 && errno == EINTR);
    return rc;
}

}  // namespace posix
