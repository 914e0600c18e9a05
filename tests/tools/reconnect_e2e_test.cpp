// End to end: the real teko binary on teko-tnc-sim as a KISS TNC (over TCP
// and over a pseudo-terminal) and as a text-mode TNC (tcp: and a termios
// pseudo-terminal). The station hears the capture's frames and lists them on
// the POSITS list, sends its start-up query to the TNC; then the TNC is
// killed: the station says so, keeps running, and when a new TNC is started
// on the same port or path it is reconnected, the notice goes and the tables
// are as before. Every step waits for what it checks, with generous limits.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/running_station.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kTeko = std::string(TEKO_BINARY_DIR) + "/teko";
const std::string kSim = std::string(TEKO_BINARY_DIR) + "/tools/tncsim/teko-tnc-sim";
const fs::path kData = fs::path(TEKO_SOURCE_DIR) / "data";

// Runs a program with its output into a file; the process id.
pid_t spawn(const std::vector<std::string>& args, const fs::path& output) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

struct Case {
    const char* name;
    bool kiss;
    bool tcp;
};

class Reconnect : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        if (!fs::exists(kTeko) || !fs::exists(kSim)) GTEST_SKIP() << "binaries not built";
        dir_ = fresh_station_folder("teko_reconnect_", GetParam().name);
        fs::copy_file(kData / "demo" / "CFIG313.TKO", dir_ / "CFIG313.TKO");
        std::ofstream(dir_ / "first.cap") << "0.2\tW3ABC>TEKO,RELAY*:!4503.00N/09303.00W-first\n"
                                             "0.4\tK5MIN>TEKO:!4403.00N/09203.00W-second\n";
        std::ofstream(dir_ / "second.cap") << "0.2\tN0NEW>TEKO:!4303.00N/09103.00W-third\n";
    }
    void TearDown() override {
        stop(teko_);
        stop(sim_);
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Starts the simulated TNC; its port (TCP) or link path is kept for the next start.
    void start_tnc(const std::string& name) {
        const Case c = GetParam();
        std::vector<std::string> args = {kSim, "--capture", (dir_ / (name + ".cap")).string(),
                                         "--log", (dir_ / (name + ".log")).string()};
        if (c.kiss) args.push_back("--kiss");
        if (c.tcp) {
            args.push_back("--tcp");
            args.push_back(port_.empty() ? "0" : port_);
        } else {
            args.push_back("--link");
            args.push_back((dir_ / "tty").string());
        }
        const fs::path out = dir_ / "sim.out";
        sim_ = spawn(args, out);
        ASSERT_TRUE(wait_until([&] { return slurp(out).find('\n') != std::string::npos; },
                               std::chrono::seconds(30)))
            << slurp(out);
        if (c.tcp) {
            const std::string where = slurp(out);
            port_ = where.substr(where.find(':') + 1);
            port_ = port_.substr(0, port_.find('\n'));
        }
    }
    std::string backend() const {
        const Case c = GetParam();
        const std::string where = c.tcp ? "127.0.0.1:" + port_ : (dir_ / "tty").string();
        if (c.kiss) return (c.tcp ? "kiss-tcp:" : "kiss:") + where;
        return c.tcp ? "tcp:" + where : where;
    }
    // A screenshot asked for with SIGUSR1: the text of the newest one.
    std::string screen() {
        for (const auto& e : fs::directory_iterator(dir_)) {
            if (e.path().filename().string().rfind("teko-", 0) == 0) fs::remove(e.path());
        }
        ::kill(teko_, SIGUSR1);
        std::string text;
        wait_until(
            [&] {
                for (const auto& e : fs::directory_iterator(dir_)) {
                    const std::string name = e.path().filename().string();
                    if (name.rfind("teko-", 0) == 0 && e.path().extension() == ".txt")
                        text = slurp(e.path());
                }
                return !text.empty();
            },
            std::chrono::seconds(20));
        return text;
    }
    // The texts, and the calls at the start of a line of the POSITS list.
    bool screen_shows(const std::vector<std::string>& wanted, const std::string& unwanted = {},
                      const std::vector<std::string>& listed = {}) {
        last_ = screen();
        for (const auto& w : wanted)
            if (last_.find(w) == std::string::npos) return false;
        for (const auto& call : listed)
            if (last_.find("\n" + call + std::string(10 - call.size(), ' ')) == std::string::npos)
                return false;
        return unwanted.empty() || last_.find(unwanted) == std::string::npos;
    }

    fs::path dir_;
    pid_t sim_ = -1;
    pid_t teko_ = -1;
    std::string port_;
    std::string last_;
};

TEST_P(Reconnect, TheStationHearsTheTncLosesItAndTakesItBack) {
    const Case c = GetParam();
    start_tnc("first");
    // P after the capture's second round (it repeats every 10.4 s): what the
    // TNC printed while it was being set up is discarded at the end of start-up.
    teko_ = spawn({kTeko, "--data", dir_.string(), "--com1", backend(), "--headless", "--keys", "P",
                   "--keys-at", "14"},
                  dir_ / "teko.out");

    // The start-up query reaches the TNC: as a UI frame with "?TEKO?" as its
    // whole information field, or as the converse line of a text-mode TNC.
    const std::string query = c.kiss ? ":?TEKO?\n" : "?TEKO?\n";
    ASSERT_TRUE(wait_until([&] {
        return slurp(dir_ / "first.log").find(query) != std::string::npos;
    })) << slurp(dir_ / "first.log")
        << slurp(dir_ / "teko.out");
    // The frames heard are listed on the POSITS list.
    ASSERT_TRUE(wait_until([&] {
        return screen_shows({"POSITIONS!"}, {}, {"W3ABC", "K5MIN"});
    })) << last_
        << slurp(dir_ / "teko.out");

    // The TNC is killed: the station says so and runs on.
    stop(sim_);
    ASSERT_TRUE(wait_until([&] {
        return screen_shows({"COM1: TNC lost", "trying again"});
    })) << last_;

    // A new TNC on the same port or path: back within seconds, the notice
    // gone (row 25 shows what the new TNC heard), the list as before.
    start_tnc("second");
    ASSERT_TRUE(wait_until([&] {
        return screen_shows({"N0NEW>TEKO:!4303.00N/09103.00W-third"}, "TNC lost",
                            {"W3ABC", "K5MIN"});
    })) << last_
        << slurp(dir_ / "teko.out");
    int status = 0;
    EXPECT_EQ(::waitpid(teko_, &status, WNOHANG), 0)
        << "the station ended: " << slurp(dir_ / "teko.out");
}

INSTANTIATE_TEST_SUITE_P(Tncs, Reconnect,
                         ::testing::Values(Case{"KissOverTcp", true, true},
                                           Case{"KissOverAPseudoTerminal", true, false},
                                           Case{"TextOverTcp", false, true},
                                           Case{"TextOverAPseudoTerminal", false, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
