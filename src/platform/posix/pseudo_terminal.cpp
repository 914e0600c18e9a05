/*
 * Stands in for a serial device by holding both ends of a pseudo-terminal. open() comes first: it
 * makes the slave a raw line and the master non-blocking, which read_available() and write_some()
 * rely on to return at once. Both descriptors stay open until the object is destroyed.
 */
#include "platform/posix/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/retry.h"

PseudoTerminal::~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

// After a failure midway, the descriptors opened so far are left to the destructor.
std::string PseudoTerminal::open() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) return std::string("posix_openpt: ") + std::strerror(errno);
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        return std::string("grantpt/unlockpt: ") + std::strerror(errno);
    }
    const char* name = ::ptsname(master_);
    if (!name) return std::string("ptsname: ") + std::strerror(errno);
    slave_path_ = name;
    // O_NOCTTY keeps the line from becoming this process's controlling terminal.
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) return slave_path_ + ": " + std::strerror(errno);
    termios t{};
    if (::tcgetattr(slave_, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
    }
    const int flags = ::fcntl(master_, F_GETFL);
    ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    return {};
}

void PseudoTerminal::wait(int timeout_ms, bool want_write) {
    if (master_ < 0) return;
    pollfd p{};
    p.fd = master_;
    p.events = static_cast<short>(POLLIN | (want_write ? POLLOUT : 0));
    ::poll(&p, 1, timeout_ms);
}

std::string PseudoTerminal::read_available() {
    std::string out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            // Checked after each piece of at most 4096 bytes, so that a fast sender cannot hold
            // the caller here; the rest waits for the next call.
            if (out.size() >= 65536) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // EAGAIN: nothing more for now
    }
    return out;
}

std::size_t PseudoTerminal::write_some(std::string_view bytes) {
    return posix::write_what_is_taken(
        bytes, [&](const char* data, std::size_t n) { return ::write(master_, data, n); });
}

std::size_t PseudoTerminal::unread() const {
    int n = 0;
    // A failed query counts as nothing unread.
    if (slave_ < 0 || ::ioctl(slave_, FIONREAD, &n) != 0 || n < 0) return 0;
    return static_cast<std::size_t>(n);
}
