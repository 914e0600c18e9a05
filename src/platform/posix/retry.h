#pragma once
// System calls that a signal interrupted are simply made again.

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace posix {

template <typename F>
auto retry_eintr(F call) {
    decltype(call()) rc;
    do {
        rc = call();
    } while (rc < 0 && errno == EINTR);
    return rc;
}

// Writes as much of `bytes` as the descriptor takes now. write_at(data, n)
// is the one system call (write, or send); calls a signal interrupted are
// made again, and the first that takes nothing (would block, failed) ends
// it. Returns the number of bytes taken.
template <typename F>
std::size_t write_what_is_taken(std::string_view bytes, F write_at) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n =
            retry_eintr([&] { return write_at(bytes.data() + done, bytes.size() - done); });
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace posix
