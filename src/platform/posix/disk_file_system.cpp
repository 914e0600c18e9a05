#include "platform/posix/disk_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/posix/retry.h"
#include "platform/posix/signals.h"

namespace {

using posix::retry_eintr;

int write_error_code(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return fserr::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
        case ENXIO:  // a FIFO with no reader
            return fserr::BadFileName;
        default:  // ENOSPC, EDQUOT, EIO, EFBIG, ...
            return fserr::DeviceIo;
    }
}

class FdSource : public ByteSource {
  public:
    explicit FdSource(int fd) : fd_(fd) {}
    ~FdSource() override { ::close(fd_); }
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;
    long fill(char* buf, std::size_t capacity) override {
        const ssize_t got = retry_eintr([&] { return ::read(fd_, buf, capacity); });
        return got < 0 ? -1 : static_cast<long>(got);
    }

  private:
    int fd_;
};

class FdSink : public OutputSink {
  public:
    FdSink(int fd, std::shared_ptr<std::string> reason) : fd_(fd), reason_(std::move(reason)) {}
    ~FdSink() override { close(); }
    FdSink(const FdSink&) = delete;
    FdSink& operator=(const FdSink&) = delete;
    int write(std::string_view bytes) override {
        if (fd_ < 0) return fserr::DeviceIo;
        while (!bytes.empty()) {
            const ssize_t put =
                retry_eintr([&] { return ::write(fd_, bytes.data(), bytes.size()); });
            if (put <= 0) {
                *reason_ = put < 0 ? std::strerror(errno) : "the device takes no more bytes";
                return fserr::DeviceIo;
            }
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
        return 0;
    }
    int close() override {
        if (fd_ < 0) return 0;
        // No retry on EINTR: the descriptor is released either way on Linux.
        const int rc = ::close(fd_);
        fd_ = -1;
        if (rc == 0 || errno == EINTR) return 0;
        *reason_ = std::strerror(errno);
        return fserr::DeviceIo;
    }

  private:
    int fd_;
    std::shared_ptr<std::string> reason_;
};

}  // namespace

namespace {

std::string absolute_folder(const std::string& dir) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(dir.empty() ? "." : dir, ec);
    std::string s = ec ? dir : abs.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// The map list, everything in MAPS, the samples in SAMPLES and the web
// page's files in WEB may come from the shipped data.
bool shipped_kind(const std::string& path) {
    const std::string first = path.substr(0, path.find('/'));
    return dos::same_name(first, "MAPS") || dos::same_name(first, "SAMPLES") ||
           dos::same_name(first, "WEB") ||
           dos::same_name(path, "MAPLIST.tko");
}

std::string parent_folder(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The station's files are regular files: a FIFO, a device or a socket under
// a file's name (or a link to one) would block or never end, so it is refused
// as a bad file name and the descriptor closed. A regular file is read and
// written with blocking calls again.
int keep_if_regular(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fserr::BadFileName;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return 0;
}

bool path_exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

DiskFileSystem::DiskFileSystem(std::string data_dir, std::string shared_dir)
    : root_(absolute_folder(data_dir)),
      shared_(shared_dir.empty() ? std::string() : absolute_folder(shared_dir)) {
    if (shared_ == root_) shared_.clear();
}

DiskFileSystem::~DiskFileSystem() { close_all(); }

int DiskFileSystem::write_failure(int err) {
    *reason_ = std::strerror(err);
    return write_error_code(err);
}

std::string DiskFileSystem::full(const std::string& path) const {
    return path.empty() ? root_ : root_ + "/" + path;
}

std::string DiskFileSystem::readable(const std::string& path) const {
    const std::string own = full(path);
    if (shared_.empty() || !shipped_kind(path) || path_exists(own)) return own;
    const std::string shipped = shared_ + "/" + path;
    return path_exists(shipped) ? shipped : own;
}

bool DiskFileSystem::list_folder(const std::string& folder, std::vector<dos::Entry>& entries) {
    std::vector<dos::Entry> own;
    const bool have_own = list_one(full(folder), own);
    std::vector<dos::Entry> shipped;
    const bool in_maps = !folder.empty() && shipped_kind(folder);
    if (!shared_.empty() && (folder.empty() || in_maps) &&
        list_one(shared_ + "/" + folder, shipped)) {
        for (const dos::Entry& e : shipped) {
            if (folder.empty() && !shipped_kind(e.name)) continue;
            const bool shadowed = std::any_of(own.begin(), own.end(), [&](const dos::Entry& o) {
                return dos::same_name(o.name, e.name);
            });
            if (!shadowed) own.push_back(e);
        }
        entries.insert(entries.end(), own.begin(), own.end());
        return true;
    }
    entries.insert(entries.end(), own.begin(), own.end());
    return have_own;
}

// Only the data directory's own entries are probed: one there is the entry
// a listing picks first. A name missing from an own folder the shipped data
// does not add to is looked for among the folder's names alone, without the
// listing's stat of every entry; anything else (another case, a shipped
// map, a link that leads nowhere) is left to the listing.
dos::Probe DiskFileSystem::probe_path(const std::string& path, bool& is_dir) {
    struct stat st {};
    if (::stat(full(path).c_str(), &st) == 0) {
        is_dir = S_ISDIR(st.st_mode);
        return dos::Probe::kFound;
    }
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string_view leaf = slash == std::string::npos
                                      ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
    if (!shared_.empty() && (folder.empty() || shipped_kind(folder))) return dos::Probe::kNotKnown;
    DIR* d = ::opendir(full(folder).c_str());
    if (d == nullptr) return dos::Probe::kNotKnown;
    dos::Probe found = dos::Probe::kMissing;
    while (const dirent* e = ::readdir(d)) {
        if (dos::same_name(e->d_name, leaf)) {
            found = dos::Probe::kNotKnown;
            break;
        }
    }
    ::closedir(d);
    return found;
}

bool DiskFileSystem::list_one(const std::string& dir, std::vector<dos::Entry>& entries) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return false;
    std::vector<dos::Entry> found;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        const bool ok = ::stat((dir + "/" + name).c_str(), &st) == 0;
        found.push_back({name, ok && S_ISDIR(st.st_mode)});
    }
    ::closedir(d);
    std::sort(found.begin(), found.end(),
              [](const dos::Entry& a, const dos::Entry& b) { return a.name < b.name; });
    entries.insert(entries.end(), found.begin(), found.end());
    return true;
}

int DiskFileSystem::open_source(const std::string& path, std::unique_ptr<ByteSource>& source) {
    const std::string p = readable(path);
    // Without blocking: a FIFO with no writer must not hold up the program.
    const int fd =
        retry_eintr([&] { return ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
    if (fd < 0) return fserr::FileNotFound;
    if (const int code = keep_if_regular(fd); code != 0) return code;
    source = std::make_unique<FdSource>(fd);
    return 0;
}

int DiskFileSystem::open_sink(const std::string& path, bool append,
                              std::unique_ptr<OutputSink>& sink) {
    const std::string p = full(path);
    // O_TRUNC is applied only once the file is known to be a regular one.
    // Appending reads the file's last byte too.
    const int flags =
        O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_RDWR | O_APPEND : O_WRONLY);
    const int fd = retry_eintr([&] { return ::open(p.c_str(), flags, 0644); });
    if (fd < 0) return write_failure(errno);
    if (const int code = keep_if_regular(fd); code != 0) {
        *reason_ = "not a regular file";
        return code;
    }
    if (!append && retry_eintr([&] { return ::ftruncate(fd, 0); }) != 0) {
        const int err = errno;
        ::close(fd);
        return write_failure(err);
    }
    // A last line cut short (a full disk, a crash in the middle of a write)
    // is ended before anything is added after it.
    char last = '\n';
    struct stat st {};
    if (append && ::fstat(fd, &st) == 0 && st.st_size > 0 &&
        retry_eintr([&] { return ::pread(fd, &last, 1, st.st_size - 1); }) != 1)
        last = '\n';
    sink = std::make_unique<FdSink>(fd, reason_);
    if (last == '\n' || last == '\r') return 0;
    const int code = sink->write("\r\n");
    if (code != 0) sink.reset();
    return code;
}

int DiskFileSystem::remove_path(const std::string& path) {
    if (::unlink(full(path).c_str()) == 0) return 0;
    return errno == ENOENT ? fserr::FileNotFound : write_failure(errno);
}

int DiskFileSystem::sync_path(const std::string& full_path, bool folder) {
    const int flags = (folder ? O_RDONLY | O_DIRECTORY : O_WRONLY) | O_CLOEXEC | O_NONBLOCK;
    const int fd = retry_eintr([&] { return ::open(full_path.c_str(), flags); });
    if (fd < 0) return errno == ENOENT ? fserr::FileNotFound : write_failure(errno);
    const int rc = retry_eintr([&] { return sync_ ? sync_(fd) : ::fsync(fd); });
    const int err = errno;
    ::close(fd);
    if (rc == 0) return 0;
    // A file system that cannot flush a folder has nothing more to give.
    if (folder && (err == EINVAL || err == ENOTSUP)) return 0;
    return write_failure(err);
}

int DiskFileSystem::rename_path(const std::string& from, const std::string& to) {
    // rename() replaces the target in one step: there is never a moment
    // without a complete `to`. The new contents are on the disk before they
    // take the old file's place, and the folder's new entry is on the disk
    // before the caller counts the file as written, so that a power cut
    // leaves the old file or the new one, never an empty one.
    const std::string source = full(from), target = full(to);
    if (!path_exists(source)) return fserr::FileNotFound;
    if (const int code = sync_path(source, false); code != 0) return code;
    if (std::rename(source.c_str(), target.c_str()) != 0)
        return errno == ENOENT ? fserr::FileNotFound : write_failure(errno);
    const std::string folder = parent_folder(target);
    return sync_path(folder, true);
}

int DiskFileSystem::run_shell(std::string_view command) {
    const std::string cmd(command);
    // An empty command line starts an interactive shell, as the DOS shell did.
    const bool interactive = cmd.find_first_not_of(' ') == std::string::npos;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (::chdir(root_.c_str()) != 0) ::_exit(127);
        if (interactive) {
            ::execl("/bin/sh", "sh", static_cast<char*>(nullptr));
        } else {
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    int status = 0;
    if (retry_eintr([&] { return ::waitpid(pid, &status, 0); }) < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

bool DiskFileSystem::has_terminal() const { return ::isatty(0) == 1 && ::isatty(1) == 1; }

int DiskFileSystem::run_command(std::string_view command, std::string& output) {
    output.clear();
    const std::string cmd(command);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return -1;
    }
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::setpgid(0, 0);
        const int null = ::open("/dev/null", O_RDONLY);
        if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(out[1], 2) < 0)
            ::_exit(127);
        if (::chdir(root_.c_str()) != 0) ::_exit(127);
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    ::close(out[1]);
    using Clock = std::chrono::steady_clock;
    auto give_up = Clock::now() + std::chrono::seconds(kCommandSeconds);
    // Why the command was stopped, when it was.
    std::string stopped;
    const char* const kEnding = "stopped: the station is ending";
    bool asked_to_end = false;
    char buf[4096];
    for (;;) {
        // The station is asked to end: the command is asked to end too, and
        // stopped when it has not within a few seconds.
        if (!asked_to_end && stopped.empty() && end_request_pending()) {
            ::kill(-pid, SIGTERM);
            asked_to_end = true;
            give_up = std::min(give_up, Clock::now() + std::chrono::seconds(kEndingSeconds));
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now()).count();
        if (left <= 0) {
            ::kill(-pid, SIGKILL);
            stopped = asked_to_end ? kEnding
                                   : "stopped after " + std::to_string(kCommandSeconds) + " seconds";
            break;
        }
        // A signal ends the wait early (poll is not restarted); the short
        // timeout covers one that comes just before it.
        pollfd waiting{out[0], POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left, 250)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t got = retry_eintr([&] { return ::read(out[0], buf, sizeof buf); });
        if (got <= 0) break;  // the command and all it started have closed the pipe
        const std::size_t room = kMaxCommandOutput - std::min(output.size(), kMaxCommandOutput);
        output.append(buf, std::min(room, static_cast<std::size_t>(got)));
    }
    ::close(out[0]);
    int status = 0;
    if (retry_eintr([&] { return ::waitpid(pid, &status, 0); }) < 0) return -1;
    if (asked_to_end && stopped.empty()) stopped = kEnding;
    if (!stopped.empty()) output += "\n(" + stopped + ")\n";
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::unique_ptr<FileSystem> make_disk_file_system(const std::string& data_dir,
                                                  const std::string& shared_dir) {
    return std::make_unique<DiskFileSystem>(data_dir, shared_dir);
}
