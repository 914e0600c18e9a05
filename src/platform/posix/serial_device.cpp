#include "platform/posix/serial_device.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/posix/retry.h"

namespace {

using posix::retry_eintr;

// Waits for events on one descriptor; false on timeout or error.
bool wait_for(int fd, short events, int timeout_ms) {
    pollfd p{fd, events, 0};
    return retry_eintr([&] { return ::poll(&p, 1, timeout_ms); }) > 0;
}

std::string describe(std::string_view what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

}  // namespace

// --- common descriptor handling ----------------------------------------------

FdSerialPort::~FdSerialPort() { close(); }

void FdSerialPort::attach(int fd, int receive_buffer) {
    fd_ = fd;
    rx_.reset(receive_buffer);
    failed_ = false;
    detail_.clear();
}

int FdSerialPort::refuse(int code, std::string detail) {
    detail_ = std::move(detail);
    return code;
}

void FdSerialPort::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void FdSerialPort::lost(std::string detail) {
    close();
    failed_ = true;
    detail_ = std::move(detail);
}

long FdSerialPort::read_some(char* buf, std::size_t n) {
    return retry_eintr([&] { return ::read(fd_, buf, n); });
}

long FdSerialPort::write_some(const char* buf, std::size_t n) {
    return retry_eintr([&] { return ::write(fd_, buf, n); });
}

void FdSerialPort::pull() {
    // Only what the receive buffer has room for: the rest waits in the
    // kernel (a TCP connection or a pseudo-terminal keeps it, a serial line
    // keeps what its driver can), so that a fast sender loses nothing and no
    // line is cut in the middle. Bounded, so that a device that never stops
    // talking cannot hold the loop here.
    char chunk[2048];
    for (int round = 0; round < 64 && fd_ >= 0; ++round) {
        const int room = rx_.capacity() - rx_.size();
        if (room <= 0) return;
        const std::size_t want = std::min(sizeof chunk, static_cast<std::size_t>(room));
        const long got = read_some(chunk, want);
        if (got > 0) {
            rx_.push(std::string_view(chunk, static_cast<std::size_t>(got)));
            // Less than asked for: that was all the device had just now.
            if (static_cast<std::size_t>(got) < want) return;
            continue;
        }
        if (got == 0) {
            if (zero_read_means_closed()) lost("the device hung up or closed the connection");
            return;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) lost(describe("read", errno));
        return;
    }
}

int FdSerialPort::bytes_waiting() {
    pull();
    return rx_.size();
}

std::string FdSerialPort::read(int n) {
    // What the buffer holds already answers a read it covers.
    if (rx_.size() < n) pull();
    return rx_.take(n);
}

int FdSerialPort::write(std::string_view bytes) {
    if (fd_ < 0) return 57;
    while (!bytes.empty()) {
        const long put = write_some(bytes.data(), bytes.size());
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
        } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The device is slower than us: give it time, but not forever.
            if (!wait_for(fd_, POLLOUT, kWriteTimeoutMs)) {
                detail_ = "write: the device takes no more bytes";
                return 57;
            }
        } else {
            lost(describe("write", errno));
            return 57;
        }
    }
    return 0;
}

int FdSerialPort::take_error() {
    if (rx_.take_overflow()) return 69;
    if (failed_) {
        failed_ = false;
        return 57;
    }
    return 0;
}

// --- termios -----------------------------------------------------------------

bool serial_speed(std::string_view params, unsigned& speed_constant) {
    // "COM1:9600,N,8,1" as well as "9600,N,8,1".
    if (auto colon = params.find(':'); colon != std::string_view::npos) {
        params.remove_prefix(colon + 1);
    }
    std::string_view baud = params.substr(0, params.find(','));
    while (!baud.empty() && baud.front() == ' ') baud.remove_prefix(1);
    while (!baud.empty() && baud.back() == ' ') baud.remove_suffix(1);
    if (baud.empty()) baud = "9600";
    static constexpr struct {
        const char* text;
        speed_t value;
    } speeds[] = {{"50", B50},         {"75", B75},        {"110", B110},     {"134", B134},
                  {"150", B150},       {"200", B200},      {"300", B300},     {"600", B600},
                  {"1200", B1200},     {"1800", B1800},    {"2400", B2400},   {"4800", B4800},
                  {"9600", B9600},     {"19200", B19200},  {"38400", B38400}, {"57600", B57600},
                  {"115200", B115200}, {"230400", B230400}};
    for (const auto& s : speeds) {
        if (baud == s.text) {
            speed_constant = s.value;
            return true;
        }
    }
    return false;
}

bool TermiosSerialPort::zero_read_means_closed() const {
    pollfd p{fd_, POLLIN, 0};
    return retry_eintr([&] { return ::poll(&p, 1, 0); }) > 0 &&
           (p.revents & (POLLHUP | POLLERR)) != 0;
}

int TermiosSerialPort::open(std::string_view params, int receive_buffer) {
    close();
    unsigned speed = 0;
    if (!serial_speed(params, speed)) {
        return refuse(64, path_ + ": no such speed \"" + std::string(params) + "\"");
    }
    const int fd = retry_eintr(
        [&] { return ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0) return refuse(53, describe(path_, errno));
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int err = errno;
        ::close(fd);
        return refuse(53, describe(path_ + " is no serial line", err));
    }
    ::cfmakeraw(&tio);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // The descriptor never blocks; with VMIN 1 a read with nothing there
    // fails with EAGAIN, and only a hung-up line reads 0 bytes, so that an
    // idle line costs one call to look at, not two.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (retry_eintr([&] { return ::tcsetattr(fd, TCSANOW, &tio); }) != 0) {
        const int err = errno;
        ::close(fd);
        return refuse(53, describe(path_, err));
    }
    attach(fd, receive_buffer);
    return 0;
}

// --- TCP ---------------------------------------------------------------------

namespace {

// One non-blocking connect with a time limit; the descriptor or -1 (errno set).
int connect_one(const addrinfo& ai, int timeout_ms) {
    const int fd =
        ::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol);
    if (fd < 0) return -1;
    if (::connect(fd, ai.ai_addr, ai.ai_addrlen) != 0) {
        if (errno != EINPROGRESS && errno != EINTR) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
        int err = ETIMEDOUT;
        if (wait_for(fd, POLLOUT, timeout_ms)) {
            socklen_t len = sizeof err;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        }
        if (err != 0) {
            ::close(fd);
            errno = err;
            return -1;
        }
    }
    return fd;
}

}  // namespace

int TcpSerialPort::open(std::string_view, int receive_buffer) {
    close();
    const std::string where = "tcp:" + host_ + ":" + port_;
    if (host_.empty() || port_.empty()) return refuse(64, where + ": give tcp:HOST:PORT");
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int rc = ::getaddrinfo(host_.c_str(), port_.c_str(), &hints, &found); rc != 0) {
        return refuse(53, where + ": " + ::gai_strerror(rc));
    }
    int fd = -1;
    int err = 0;
    for (const addrinfo* ai = found; ai != nullptr && fd < 0; ai = ai->ai_next) {
        fd = connect_one(*ai, kConnectTimeoutMs);
        if (fd < 0) err = errno;
    }
    ::freeaddrinfo(found);
    if (fd < 0) return refuse(53, describe(where, err));
    // Lines to the TNC are short and should go out at once.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    attach(fd, receive_buffer);
    return 0;
}

long TcpSerialPort::read_some(char* buf, std::size_t n) {
    return retry_eintr([&] { return ::recv(fd_, buf, n, 0); });
}

long TcpSerialPort::write_some(const char* buf, std::size_t n) {
    // MSG_NOSIGNAL: a closed connection is an error code, not a SIGPIPE.
    return retry_eintr([&] { return ::send(fd_, buf, n, MSG_NOSIGNAL); });
}
