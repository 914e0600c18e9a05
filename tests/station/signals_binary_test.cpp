// The real teko binary and the signals it is sent from outside: the ending
// signals hand the TNC back as a confirmed quit does, screenshots asked for
// in a storm each get a file, and a lost reader of standard output is no
// reason to die. Each test waits for what it checks, with a generous deadline.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/disk_file_system.h"
#include "platform/posix/signals.h"
#include "support/running_station.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// teko as a child of the test, on the demonstration data with the simulated
// TNC logging what the station writes to it.
class Station : public RunningStation {
  public:
    // stdout_fd: where its standard output goes (-1: out.txt); keys: typed
    // from a second after the start ("" for none).
    explicit Station(const fs::path& dir, int stdout_fd = -1, const std::string& keys = "")
        : RunningStation(dir, arguments(dir, keys), {}, stdout_fd), dir_(dir) {}

    // The signal handlers are in place and the loop runs (its first tick
    // sends a query to the TNC).
    bool ready() {
        return RunningStation::ready(std::chrono::seconds(60)) &&
               wait_until([&] { return tnc_log().find("?TEKO?") != std::string::npos; },
                          std::chrono::seconds(60));
    }
    // What it printed, on its standard output and its standard error.
    std::string output() const { return RunningStation::output() + errors(); }
    std::string tnc_log() const { return slurp(dir_ / "tnc.log"); }

  private:
    static std::vector<std::string> arguments(const fs::path& dir, const std::string& keys) {
        std::vector<std::string> args{"--headless",
                                      "--demo",
                                      "--data",
                                      (dir / "data/demo").string(),
                                      "--com1",
                                      "sim:" + (dir / "data/demo/traffic.cap").string() +
                                          ",log=" + (dir / "tnc.log").string()};
        if (!keys.empty()) args.insert(args.end(), {"--keys", keys, "--key-delay", "0.02"});
        return args;
    }
    fs::path dir_;
};

class TekoSignals : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fresh_test_folder("teko_signals_",
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::copy(fs::path(TEKO_SOURCE_DIR) / "data", dir / "data",
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    void TearDown() override { fs::remove_all(dir); }
    int screenshots() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir / "data/demo"))
            n += e.path().extension() == ".png";
        return n;
    }
    fs::path dir;
};

TEST_F(TekoSignals, EndingSignalsHandTheTncBackAsAConfirmedQuit) {
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        Station teko(dir);
        ASSERT_TRUE(teko.ready()) << signal_number << teko.output();
        teko.send(signal_number);
        EXPECT_EQ(teko.ended_with(std::chrono::seconds(60)), 0) << signal_number << teko.output();
        const std::string log = teko.tnc_log();
        const auto handed_back = log.find("^CB E 120\n");
        EXPECT_NE(handed_back, std::string::npos) << signal_number << log;
        // RESTORE.TNC played back after it.
        EXPECT_NE(log.find("ECHO ON\n", handed_back), std::string::npos) << signal_number << log;
    }
}

TEST_F(TekoSignals, AQuitWhoseBackupFailsSaysWhyAndFails) {
    // A folder stands where the backup's new copy would be written: the
    // real file system refuses it, as it refuses a full or read-only disk.
    fs::create_directories(dir / "data/demo/BAKS/BACKUP.BK.NEW");
    Station teko(dir);
    ASSERT_TRUE(teko.ready()) << teko.output();
    teko.send(SIGTERM);
    EXPECT_EQ(teko.ended_with(std::chrono::seconds(60)), 1) << teko.output();
    EXPECT_NE(teko.output().find("teko: the station was not saved: BAKS\\BACKUP.BK NOT SAVED: "
                                 "a folder of that name is in the way"),
              std::string::npos)
        << teko.output();
}

// A command run with Alt-D does not hold the quit up: it is stopped, and the
// station hands the TNC back and ends long before the command's own minute.
TEST_F(TekoSignals, AnEndingSignalStopsACommandBeingRun) {
    // A command short enough for the prompt's line, running past the
    // command's own time limit.
    Station teko(dir, -1, "{Alt-D}touch go;sleep 90{Enter}");
    ASSERT_TRUE(teko.ready()) << teko.output();
    ASSERT_TRUE(
        wait_until([&] { return fs::exists(dir / "data/demo/go"); }, std::chrono::seconds(60)))
        << teko.output();
    teko.send(SIGTERM);
    EXPECT_EQ(teko.ended_with(std::chrono::seconds(40)), 0) << teko.output();
    EXPECT_NE(teko.tnc_log().find("^CB E 120\n"), std::string::npos) << teko.tnc_log();
}

TEST_F(TekoSignals, EveryScreenshotOfAStormGetsItsOwnFile) {
    Station teko(dir);
    ASSERT_TRUE(teko.ready()) << teko.output();
    const std::string said = "teko: screenshot written to ";
    for (int n = 1; n <= 6; ++n) {
        teko.send(SIGUSR1);
        ASSERT_TRUE(wait_until([&] { return count_of(teko.output(), said) == n; },
                               std::chrono::seconds(60)))
            << n << teko.output();
    }
    EXPECT_EQ(screenshots(), 6) << teko.output();
    teko.send(SIGTERM);
    EXPECT_EQ(teko.ended_with(std::chrono::seconds(60)), 0);
}

TEST_F(TekoSignals, AStandardOutputWithoutAReaderIsNoReasonToEnd) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    Station teko(dir, pipe_fds[1]);
    ::close(pipe_fds[1]);
    ::close(pipe_fds[0]);  // the reader goes: the next notice meets a broken pipe
    ASSERT_TRUE(teko.ready()) << teko.output();
    for (int n = 1; n <= 2; ++n) {
        teko.send(SIGUSR1);
        EXPECT_TRUE(wait_until([&] { return screenshots() == n; }, std::chrono::seconds(60)))
            << n << teko.output();
    }
    teko.send(SIGTERM);
    EXPECT_EQ(teko.ended_with(std::chrono::seconds(60)), 0) << teko.output();
}

// In a child process, as the station runs: a write past the file-size limit
// fails as a write error, and a write to a pipe without a reader too.
TEST(WriteSignals, AFailedWriteIsAnErrorNotTheEnd) {
    const fs::path dir = fs::temp_directory_path() /
                         ("teko_write_signals_" + std::to_string(std::random_device()()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const pid_t child = ::fork();
    if (child == 0) {
        install_end_signals();
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) ::_exit(10);
        ::close(pipe_fds[0]);
        if (::write(pipe_fds[1], "x", 1) != -1 || errno != EPIPE) ::_exit(11);
        const rlimit small{64, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(12);
        DiskFileSystem files(dir.string());
        if (files.open("BACKUP.BK", OpenMode::Output, 1) != 0) ::_exit(13);
        const int code = files.write(1, std::string(200, 'x'));
        files.close_all();
        ::_exit(code == 57 ? 0 : 14);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    fs::remove_all(dir);
}

// In a child process, as the station runs a command for the operator: an
// ending signal stops the command, one that ignores it too, and says so.
TEST(CommandSignals, AnEndingSignalStopsTheCommand) {
    for (const char* command :
         {"touch started; sleep 300", "trap '' TERM; touch started; sleep 300"}) {
        const fs::path dir = fs::temp_directory_path() /
                             ("teko_command_signals_" + std::to_string(std::random_device()()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const pid_t child = ::fork();
        if (child == 0) {
            install_end_signals();
            DiskFileSystem files(dir.string());
            std::string output;
            files.run_command(command, output);
            ::_exit(output.find("(stopped: the station is ending)") != std::string::npos ? 0 : 10);
        }
        ASSERT_TRUE(
            wait_until([&] { return fs::exists(dir / "started"); }, std::chrono::seconds(60)))
            << command;
        ::kill(child, SIGTERM);
        int status = 0;
        const bool ended = wait_until([&] { return ::waitpid(child, &status, WNOHANG) == child; },
                                      std::chrono::seconds(40));
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        EXPECT_TRUE(ended) << command << ": the command held the signal up";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << " " << status;
        fs::remove_all(dir);
    }
}

}  // namespace
