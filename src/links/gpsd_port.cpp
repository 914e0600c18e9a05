#include "links/gpsd_port.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/posix/retry.h"

namespace {

constexpr int kMaxPause = 30;
constexpr std::size_t kLongestLine = 512;

}  // namespace

GpsdPort::GpsdPort(std::string host, std::string port)
    : host_(std::move(host)), port_(port.empty() ? "2947" : std::move(port)) {}

GpsdPort::~GpsdPort() { close(); }

int GpsdPort::open(std::string_view, int receive_buffer) {
    close();
    if (host_.empty()) {
        detail_ = "gpsd: give gpsd:HOST or gpsd:HOST:PORT";
        return 64;
    }
    rx_.reset(receive_buffer);
    open_ = true;
    pause_s_ = 1;
    start_connect();
    // A gpsd on this machine answers at once; one that is not running yet is
    // tried again later, and the station runs meanwhile.
    for (int i = 0; i < 20 && state_ == State::Connecting; ++i) {
        ::poll(nullptr, 0, 5);
        step();
    }
    return 0;
}

void GpsdPort::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    open_ = false;
    state_ = State::Waiting;
    partial_.clear();
}

int GpsdPort::take_error() {
    const int e = pending_error_;
    pending_error_ = 0;
    if (e == 0 && rx_.take_overflow()) return 69;
    return e;
}

void GpsdPort::lose(const std::string& why) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    partial_.clear();
    state_ = State::Waiting;
    detail_ = "gpsd: " + why + ", again in " + std::to_string(pause_s_) + " s";
    next_try_ = Clock::now() + std::chrono::seconds(pause_s_);
    pause_s_ = std::min(pause_s_ * 2, kMaxPause);
}

void GpsdPort::start_connect() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int rc = ::getaddrinfo(host_.c_str(), port_.c_str(), &hints, &found); rc != 0) {
        lose(::gai_strerror(rc));
        return;
    }
    int err = 0;
    for (const addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                ai->ai_protocol);
        if (fd < 0) {
            err = errno;
            continue;
        }
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0 || errno == EINPROGRESS) {
            fd_ = fd;
            state_ = State::Connecting;
            break;
        }
        err = errno;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    if (fd_ < 0) lose(std::strerror(err));
}

void GpsdPort::finish_connect() {
    pollfd pfd{fd_, POLLOUT, 0};
    if (::poll(&pfd, 1, 0) <= 0) return;
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
        lose(std::strerror(err));
        return;
    }
    const long sent =
        posix::retry_eintr([&] { return ::send(fd_, kWatch.data(), kWatch.size(), MSG_NOSIGNAL); });
    if (sent != static_cast<long>(kWatch.size())) {
        lose("cannot ask for NMEA");
        return;
    }
    state_ = State::Connected;
    pause_s_ = 1;
    detail_ = ever_connected_ ? "gpsd " + host_ + ":" + port_ + " is back" : "";
    ever_connected_ = true;
}

// gpsd speaks JSON lines ({"class":"VERSION",...}) and, once watching with
// nmea, the receivers' sentences as they came. Only sentences are handed on.
void GpsdPort::take_line(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.empty() || line[0] != '$') return;
    rx_.push(std::string(line) + "\r\n");
}

void GpsdPort::pull() {
    char buf[2048];
    for (;;) {
        const long n = posix::retry_eintr([&] { return ::recv(fd_, buf, sizeof buf, 0); });
        if (n == 0) {
            pending_error_ = 57;
            lose("connection closed");
            return;
        }
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                pending_error_ = 57;
                lose(std::strerror(errno));
            }
            return;
        }
        partial_.append(buf, static_cast<std::size_t>(n));
        std::size_t nl;
        while ((nl = partial_.find('\n')) != std::string::npos) {
            take_line(std::string_view(partial_).substr(0, nl));
            partial_.erase(0, nl + 1);
        }
        if (partial_.size() > kLongestLine) partial_.clear();
    }
}

void GpsdPort::step() {
    if (!open_) return;
    switch (state_) {
        case State::Waiting:
            if (Clock::now() >= next_try_) start_connect();
            break;
        case State::Connecting:
            finish_connect();
            break;
        case State::Connected:
            pull();
            break;
    }
}

int GpsdPort::bytes_waiting() {
    step();
    return rx_.size();
}

std::string GpsdPort::read(int n) { return rx_.take(n); }
