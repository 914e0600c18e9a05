/*
 * Serves one TCP client at a time on an IPv4 address. After open(), the caller alternates wait()
 * with read_available(), which also accepts a waiting client, and write_some(). client_ is -1
 * while nobody is connected, and that value decides which socket is waited on and whether a new
 * client is accepted.
 */
#include "platform/posix/tcp_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/retry.h"

TcpListener::~TcpListener() {
    drop_client();
    if (listener_ >= 0) ::close(listener_);
}

std::string TcpListener::open(const std::string& host, int port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return std::string("socket: ") + std::strerror(errno);
    const int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        return host + ": give an IPv4 address";
    }
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 1) != 0) {
        return host + ":" + std::to_string(port) + ": " + std::strerror(errno);
    }
    // Asks the system which port was bound, since with port 0 it is chosen during bind; port()
    // then returns the real number.
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    return {};
}

void TcpListener::wait(int timeout_ms, bool want_write) {
    pollfd p{};
    // While a client is connected the listener is not watched, so another one trying to connect
    // does not wake the loop.
    p.fd = client_ >= 0 ? client_ : listener_;
    p.events = static_cast<short>(POLLIN | (want_write && client_ >= 0 ? POLLOUT : 0));
    ::poll(&p, 1, timeout_ms);
}

void TcpListener::accept_waiting() {
    if (client_ >= 0 || listener_ < 0) return;
    client_ = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client_ >= 0) {
        // Small writes go out at once instead of being held back to be joined with later ones.
        const int one = 1;
        ::setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
}

std::string TcpListener::read_available(bool& closed) {
    closed = false;
    accept_waiting();
    std::string out;
    if (client_ < 0) return out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(client_, buf, sizeof buf, 0);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            // Bounds one call, so a fast sender cannot keep the loop here; the rest stays in the
            // socket for the next call. The text may pass the mark by less than one buffer: 65535
            // + 4096 = 69631 bytes at most.
            if (out.size() >= 65536) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // n == 0 is tested first because errno means nothing after an orderly close. Bytes read
        // before the close are still returned along with closed.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            drop_client();
            closed = true;
        }
        break;
    }
    return out;
}

std::size_t TcpListener::write_some(std::string_view bytes) {
    if (client_ < 0) return 0;
    return posix::write_what_is_taken(bytes, [&](const char* data, std::size_t n) {
        return ::send(client_, data, n, MSG_NOSIGNAL);
    });
}

void TcpListener::drop_client() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
}
