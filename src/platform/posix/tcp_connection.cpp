/*
 * Makes and runs one non-blocking TCP client connection in steps. start() resolves the name and
 * begins connecting, finished() is then polled until it reports the outcome, and after that send()
 * and receive() move bytes. The steps share fd_, which is -1 whenever nothing is open.
 */
#include "platform/posix/tcp_connection.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/retry.h"

std::string TcpConnection::start(const std::string& host, const std::string& port) {
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        return ::gai_strerror(rc);
    }
    int err = 0;
    for (const addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                ai->ai_protocol);
        if (fd < 0) {
            err = errno;
            continue;
        }
        // A non-blocking connect normally reports EINPROGRESS, which counts as started here; an
        // address that fails at once gives way to the next one in the list.
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0 || errno == EINPROGRESS) {
            fd_ = fd;
            break;
        }
        err = errno;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return fd_ < 0 ? std::strerror(err) : "";
}

bool TcpConnection::finished(std::string& error) {
    error.clear();
    pollfd pfd{fd_, POLLOUT, 0};
    // With a zero timeout this only looks. The socket turns writable on success and on failure
    // alike, so SO_ERROR has to tell which it was.
    if (::poll(&pfd, 1, 0) <= 0) return false;
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
        error = std::strerror(err);
        close();
    }
    return true;
}

void TcpConnection::wait_connected(int ms) const {
    // With no descriptor the count is 0, and poll simply sleeps for ms.
    pollfd pfd{fd_, POLLOUT, 0};
    ::poll(&pfd, fd_ >= 0 ? 1 : 0, ms);
}

long TcpConnection::send(std::string_view bytes) {
    return posix::retry_eintr(
        [&] { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); });
}

long TcpConnection::receive(char* buf, std::size_t n) {
    const long got = posix::retry_eintr([&] { return ::recv(fd_, buf, n, 0); });
    if (got >= 0) return got;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return -1;
    // Kept because later calls may overwrite errno before error() is asked.
    errno_ = errno;
    return -2;
}

std::string TcpConnection::error() const { return std::strerror(errno_); }

void TcpConnection::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
