// teko-relay-sim: a stand-in for a server of the internet relay network, on
// a TCP port of this machine's loopback address. Clients log in ("user CALL
// pass N vers NAME VERSION filter TEXT") and are answered "# logresp";
// then they hear a capture replayed, the lines their range filter passes,
// and a comment line every few seconds to keep the connection alive. What
// they send after the login can be logged.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "sim/capture.h"
#include "sim/relay_server.h"

namespace {

constexpr const char* kUsage =
    "usage: teko-relay-sim --capture FILE [options]\n"
    "A stand-in relay network server on 127.0.0.1; prints \"listening on PORT\".\n"
    "\n"
    "  --capture FILE    the lines to replay (SECONDS<TAB>monitor line), repeating them\n"
    "  --once            play the capture only once\n"
    "  --port N          the TCP port (default 14580; 0 picks a free one)\n"
    "  --speed X         the capture runs X times faster than real time (default 1)\n"
    "  --keepalive S     a comment line every S seconds (default 20)\n"
    "  --log FILE        write the clients' login lines (passcode hidden) and what\n"
    "                    they send to FILE\n"
    "  --duration S      stop after S seconds (default: run until interrupted)\n";

// The handler only sets this flag, since little else is allowed in a signal handler; the main loop
// tests it on each pass.
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

// One connection. partial holds received bytes that do not yet make a full line, and fd is -1 from
// the moment the socket is closed until erase_if drops the entry.
struct Client {
    int fd = -1;
    std::string partial;
    bool logged_in = false;
    sim::RelayLogin login;
};

// send may take only part of the data, so this goes on from where it stopped. MSG_NOSIGNAL turns a
// vanished client into an error return; without it SIGPIPE would end the whole program.
bool send_all(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The login line as it may be written down: without the passcode.
std::string without_passcode(const std::string& line) {
    const auto pass = line.find(" pass ");
    if (pass == std::string::npos) return line;
    // " pass " is 6 characters long, so the search starts at the passcode. "user CALL pass 123
    // vers A 1" becomes "user CALL pass ***** vers A 1"; a line without " pass " comes back as it
    // is.
    const auto end = line.find(' ', pass + 6);
    return line.substr(0, pass + 6) + "*****" + (end == std::string::npos ? "" : line.substr(end));
}

}  // namespace

int main(int argc, char** argv) {
    std::string capture, log_path;
    int port = 14580;
    double speed = 1, keepalive = 20, duration = 0;
    bool once = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--once") {
            once = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "teko-relay-sim: %s needs a value (try --help)\n", arg.c_str());
            return 2;
        }
        const std::string value = argv[++i];
        char* end = nullptr;
        const double x = std::strtod(value.c_str(), &end);
        const bool number = end != value.c_str() && *end == '\0';
        if (arg == "--capture") {
            capture = value;
        } else if (arg == "--log") {
            log_path = value;
        } else if (arg == "--port" && number && x >= 0 && x <= 65535) {
            port = static_cast<int>(x);
        } else if (arg == "--speed" && number && x > 0 && x <= 10000) {
            speed = x;
        } else if (arg == "--keepalive" && number && x > 0 && x <= 3600) {
            keepalive = x;
        } else if (arg == "--duration" && number && x > 0) {
            duration = x;
        } else {
            std::fprintf(stderr, "teko-relay-sim: %s %s: not accepted (try --help)\n", arg.c_str(),
                         value.c_str());
            return 2;
        }
    }
    std::vector<sim::CaptureEntry> entries;
    std::string error;
    if (capture.empty() || !sim::load_capture_file(capture, entries, error) || entries.empty()) {
        std::fprintf(stderr, "teko-relay-sim: %s\n",
                     capture.empty() ? "give --capture FILE"
                     : error.empty() ? "empty capture"
                                     : error.c_str());
        return 2;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener, 8) != 0) {
        std::perror("teko-relay-sim: cannot listen");
        return 1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::printf("listening on %d\n", ntohs(addr.sin_port));
    std::fflush(stdout);

    std::ofstream log;
    if (!log_path.empty()) log.open(log_path, std::ios::app);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    const double length = entries.back().time + 1;
    std::size_t next = 0;
    double round_start = 0;  // traffic time at which the capture started this round
    double last_keepalive = 0;
    std::vector<Client> clients;

    while (!g_stop && (duration <= 0 || seconds() < duration)) {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
        ::poll(fds.data(), fds.size(), 50);
        // Only the clients polled have revents; one accepted now waits for the next round.
        const std::size_t polled = clients.size();
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                clients.push_back({fd, "", false, {}});
                send_all(fd, "# teko-relay-sim 1.0\r\n");
            }
        }
        for (std::size_t i = 0; i < polled; ++i) {
            Client& c = clients[i];
            if (!(fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = ::read(c.fd, buf, sizeof buf);
            if (n <= 0) {
                ::close(c.fd);
                c.fd = -1;
                continue;
            }
            c.partial.append(buf, static_cast<std::size_t>(n));
            for (auto nl = c.partial.find('\n'); nl != std::string::npos;
                 nl = c.partial.find('\n')) {
                std::string line = c.partial.substr(0, nl);
                c.partial.erase(0, nl + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!c.logged_in) {
                    const auto login = sim::parse_relay_login(line);
                    if (!login) continue;  // a server waits for the login
                    c.logged_in = true;
                    c.login = *login;
                    send_all(c.fd, sim::relay_login_answer(c.login));
                    if (log.is_open()) log << without_passcode(line) << "\n" << std::flush;
                } else if (log.is_open() && c.login.verified) {
                    log << line << "\n" << std::flush;
                }
            }
            if (c.partial.size() > 4096) c.partial.clear();
        }
        std::erase_if(clients, [](const Client& c) { return c.fd < 0; });

        const double t = seconds() * speed;
        while (next < entries.size() && round_start + entries[next].time <= t) {
            const std::string& text = entries[next].text;
            for (Client& c : clients) {
                if (c.logged_in && sim::relay_filter_passes(c.login.filter, text))
                    send_all(c.fd, text + "\r\n");
            }
            if (++next == entries.size() && !once) {
                next = 0;
                round_start += length;
            }
        }
        if (seconds() - last_keepalive >= keepalive) {
            last_keepalive = seconds();
            for (Client& c : clients) send_all(c.fd, "# teko-relay-sim keepalive\r\n");
        }
    }
    for (Client& c : clients) ::close(c.fd);
    ::close(listener);
    return 0;
}
