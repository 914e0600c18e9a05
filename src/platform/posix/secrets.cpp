/*
 * Draws random bytes from the kernel as hexadecimal text, and writes and reads small files. The
 * functions share no state. Reads and writes broken off by a signal are made again, and short ones
 * go on from where they stopped; a failed file call gives false, with path and cause in error.
 */
#include "platform/posix/secrets.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

std::string random_hex(std::size_t n) {
    std::vector<unsigned char> bytes(n);
    std::size_t got = 0;
    while (got < n) {
        // getrandom() may give fewer bytes than asked, so got advances until all n are there; a
        // partial result is not returned.
        const ssize_t r = ::getrandom(bytes.data() + got, n - got, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return {};
        got += static_cast<std::size_t>(r);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char b : bytes) {
        // High half first: 0xA7 becomes "a7".
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

bool write_private_file(const std::string& path, const std::string& text, std::string& error) {
    // O_EXCL fails when the path exists, even as a symbolic link, so no existing file is
    // overwritten or keeps wider permissions.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            error = path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    // close() can be the first call to report a failed write.
    if (::close(fd) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool read_small_file(const std::string& path, std::string& text, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    text.clear();
    char buf[4096];
    for (;;) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            error = path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (r == 0) break;
        text.append(buf, static_cast<std::size_t>(r));
        if (text.size() > 65536) break;
    }
    ::close(fd);
    return true;
}
