#include "sim/gpsd_standin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/retry.h"

namespace {

constexpr std::string_view kVersion =
    "{\"class\":\"VERSION\",\"release\":\"3.22\",\"rev\":\"3.22\",\"proto_major\":3,"
    "\"proto_minor\":14}\r\n";
constexpr std::string_view kDevices =
    "{\"class\":\"DEVICES\",\"devices\":[{\"class\":\"DEVICE\",\"path\":\"/dev/ttyUSB0\","
    "\"driver\":\"NMEA0183\",\"activated\":\"2026-12-25T05:00:00.000Z\",\"native\":0,"
    "\"bps\":4800,\"parity\":\"N\",\"stopbits\":1,\"cycle\":1.00}]}\r\n";
constexpr std::string_view kWatching =
    "{\"class\":\"WATCH\",\"enable\":true,\"json\":false,\"nmea\":true,\"raw\":0,"
    "\"scaled\":false,\"timing\":false,\"split24\":false,\"pps\":false}\r\n";
constexpr std::size_t kMostQueued = 65536;

}  // namespace

GpsdStandIn::~GpsdStandIn() {
    drop_client();
    if (listen_fd_ >= 0) ::close(listen_fd_);
}

std::string GpsdStandIn::listen(int port) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) return std::strerror(errno);
    const int one = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_fd_, 4) != 0) {
        return std::strerror(errno);
    }
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    return "";
}

void GpsdStandIn::drop_client() {
    if (client_fd_ >= 0) ::close(client_fd_);
    client_fd_ = -1;
    watching_ = false;
    in_.clear();
    out_.clear();
}

void GpsdStandIn::send_nmea(std::string_view lines) {
    if (!watching_ || out_.size() > kMostQueued) return;
    out_ += lines;
}

void GpsdStandIn::answer(std::string_view command) {
    if (command.rfind("?WATCH=", 0) == 0) {
        const bool enable = command.find("\"enable\":true") != std::string_view::npos;
        const bool nmea = command.find("\"nmea\":true") != std::string_view::npos;
        watching_ = enable && nmea;
        out_ += kDevices;
        out_ += kWatching;
    } else if (command.rfind("?VERSION", 0) == 0) {
        out_ += kVersion;
    } else if (!command.empty()) {
        out_ += "{\"class\":\"ERROR\",\"message\":\"Unrecognized request\"}\r\n";
    }
}

void GpsdStandIn::flush() {
    while (client_fd_ >= 0 && !out_.empty()) {
        const long n = posix::retry_eintr(
            [&] { return ::send(client_fd_, out_.data(), out_.size(), MSG_NOSIGNAL); });
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            drop_client();
            return;
        }
        out_.erase(0, static_cast<std::size_t>(n));
    }
}

void GpsdStandIn::pump(int wait_ms) {
    if (listen_fd_ < 0) return;
    if (wait_ms > 0) {
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {client_fd_, POLLIN, 0}};
        ::poll(fds, client_fd_ >= 0 ? 2 : 1, wait_ms);
    }
    if (client_fd_ < 0) {
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            client_fd_ = fd;
            ++connections_;
            out_ = std::string(kVersion);
        }
    }
    if (client_fd_ < 0) return;
    char buf[1024];
    for (;;) {
        const long n = posix::retry_eintr([&] { return ::recv(client_fd_, buf, sizeof buf, 0); });
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            drop_client();
            return;
        }
        if (n < 0) break;
        in_.append(buf, static_cast<std::size_t>(n));
        if (in_.size() > 4096) in_.clear();
    }
    std::size_t nl;
    while ((nl = in_.find('\n')) != std::string::npos) {
        std::string command = in_.substr(0, nl);
        if (!command.empty() && command.back() == ';') command.pop_back();
        in_.erase(0, nl + 1);
        answer(command);
    }
    flush();
}
