/*
 * Runs the binary as a child process and follows it from outside: its signal mask in /proc, its
 * messages in out.txt, and its end through waitpid. ready() belongs before the first screenshot or
 * stop(), because SIGUSR1 and SIGTERM end a process that has no handlers for them yet. Once the
 * child has been reaped, ended_ keeps its process number from being signalled or waited for again.
 */
#include "support/running_station.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kWritten = "teko: screenshot written to ";

}  // namespace

// The condition is tested before the deadline, so it runs at least once even when `within` is
// zero.
bool wait_until(const std::function<bool()>& done, RunningStation::Wait within) {
    const auto give_up = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

RunningStation::RunningStation(const fs::path& dir, const std::vector<std::string>& args,
                               const std::vector<std::string>& env, int stdout_fd)
    : dir_(dir) {
    const std::string binary = std::string(TEKO_BINARY_DIR) + "/teko";
    std::vector<std::string> argv_text{"teko"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    // putenv takes a pointer to writable text and keeps it, so the child needs copies that last
    // until execv.
    std::vector<std::string> env_text = env;
    const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
    const std::string where = dir.string();
    pid_ = ::fork();
    if (pid_ == 0) {
        for (auto& e : env_text) ::putenv(e.data());
        // Opened before chdir, since a relative `dir` is meant from the test's own folder. With
        // stdout_fd given, out.txt is still created but stays empty.
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_RDONLY);
        // _exit leaves without running the test program's exit handlers or flushing its copied
        // buffers; 126 marks a failed preparation and 127 a failed execv.
        if (o < 0 || e < 0 || null < 0 || ::chdir(where.c_str()) != 0) ::_exit(126);
        ::dup2(null, 0);
        ::dup2(stdout_fd >= 0 ? stdout_fd : o, 1);
        ::dup2(e, 2);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
}

RunningStation::~RunningStation() {
    // After a failed fork pid_ is -1, which kill would take as every process it may signal.
    if (ended_ || pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

bool RunningStation::handles(int signal_number) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        // The mask is hexadecimal, with signal n at bit n-1. Where SIGUSR1 is 10 and SIGTERM 15,
        // they are 200 and 4000, so a mask of 4200 has both.
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (signal_number - 1)) & 1;
    }
    return false;
}

bool RunningStation::ready(Wait within) {
    return wait_until([&] { return handles(SIGUSR1) && handles(SIGTERM); }, within);
}

void RunningStation::send(int signal_number) const {
    if (pid_ > 0 && !ended_) ::kill(pid_, signal_number);
}

std::string RunningStation::screen() {
    // Messages of earlier screenshots stay in the file, so a new one shows only as a higher count.
    const int before = count_of(output(), kWritten);
    send(SIGUSR1);
    if (!wait_until([&] { return count_of(output(), kWritten) > before; },
                    std::chrono::seconds(20)))
        return {};
    const std::string out = output();
    std::string png = out.substr(out.rfind(kWritten) + kWritten.size());
    png = png.substr(0, png.find('\n'));
    if (png.size() < 4) return {};
    // The rows are read from the text file beside the picture: shot.png leads to shot.txt.
    const fs::path txt = png.substr(0, png.size() - 4) + ".txt";
    return slurp(txt.is_absolute() ? txt : dir_ / txt);  // the station's folder is dir_
}

std::string RunningStation::screen_where(const std::function<bool(const std::string&)>& wanted,
                                         Wait within) {
    const auto give_up = std::chrono::steady_clock::now() + within;
    std::string rows = screen();
    while (!wanted(rows) && std::chrono::steady_clock::now() < give_up) {
        int status = 0;
        // Stops asking once the station has ended, and returns the rows last read. A single
        // screen() may itself wait 20 s, so the whole can take longer than `within`.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        rows = screen();
    }
    return rows;
}

std::string RunningStation::screen_showing(const std::string& text, Wait within) {
    return screen_where(
        [&](const std::string& rows) { return rows.find(text) != std::string::npos; }, within);
}

int RunningStation::ended_with(Wait within) {
    // An exit status can be collected only once, so after an earlier reaping, here or in
    // screen_where, the answer is -1.
    if (ended_) return -1;
    int status = 0;
    if (!wait_until([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, within)) return -1;
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunningStation::stop(Wait within) {
    send(SIGTERM);
    return ended_with(within);
}

std::string RunningStation::output() const { return slurp(dir_ / "out.txt"); }
std::string RunningStation::errors() const { return slurp(dir_ / "err.txt"); }
