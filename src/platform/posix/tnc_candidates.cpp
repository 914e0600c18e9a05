/*
 * Builds lists of places where a device may be found, as texts for the caller. Each search first
 * probes one localhost port and then adds the serial devices, so a network service that answers
 * stands ahead of them. Nothing is sent to the service, and the serial devices are listed by name
 * without being opened.
 */
#include "platform/posix/tnc_candidates.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A quick look whether something listens on localhost:port.
bool answers_on_localhost(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        // Starts as a failure, so only an error of 0 fetched from the socket counts as an answer.
        // The poll limits the wait to 300 ms.
        int err = 1;
        socklen_t len = sizeof err;
        ok = ::poll(&p, 1, 300) > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 &&
             err == 0;
    }
    ::close(fd);
    return ok;
}

void add_matching(const fs::path& dir, std::string_view prefix, std::vector<std::string>& out) {
    std::error_code ec;
    std::vector<std::string> found;
    // A directory that is missing or unreadable sets ec, which ends the loop without an exception
    // and adds nothing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0) found.push_back(it->path().string());
    }
    // Directory order is unspecified. Sorting only this batch gives a stable list and leaves the
    // entries already in out where they are.
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
}

void add_serial_devices(std::vector<std::string>& out) {
    // The empty prefix matches every name. An adapter listed here can appear again below under its
    // /dev name.
    add_matching("/dev/serial/by-id", "", out);
    add_matching("/dev", "ttyUSB", out);
    add_matching("/dev", "ttyACM", out);
}

}  // namespace

std::vector<std::string> find_tnc_candidates() {
    std::vector<std::string> out;
    if (answers_on_localhost(8001)) out.push_back("kiss-tcp:localhost:8001");
    add_serial_devices(out);
    return out;
}

std::vector<std::string> find_sensor_candidates() {
    std::vector<std::string> out;
    if (answers_on_localhost(2947)) out.push_back("gpsd:localhost");
    add_serial_devices(out);
    return out;
}
