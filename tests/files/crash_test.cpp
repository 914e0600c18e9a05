// A station killed (SIGKILL) in the middle of saving, over and over: the
// backup and the configuration on disk are always a whole file, the last
// one or the one before it, never a cut one; the beacon log, which grows by
// appending, keeps every line written before the kill whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/configuration.h"
#include "files/backup.h"
#include "files/backup_format.h"
#include "files/logs.h"
#include "files_fixture.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Runs `work` in a child's station on the files of dir (fakes for the rest);
// work never returns.
template <class Work>
[[noreturn]] void in_a_station(const fs::path& dir, Work work) {
    FakeClock clock;
    FakeKeyboard keyboard;
    FakeSerialPort com1, com2;
    FakeSpeaker speaker;
    Display display;
    auto files = make_disk_file_system(dir.string());
    Platform platform{display, keyboard, com1, com2, clock, speaker, *files, {}};
    Program p(platform);
    work(p);
    _exit(0);
}

// The child: saves the backup and the configuration for ever, the range
// counting the saves so that the parent sees how far it got.
[[noreturn]] void save_for_ever(Program& p) {
    p.tables.PositList[0] = text::pad("N0TKO     221200 z221200/3900.00N/07630.00W/", 80);
    p.settings.MyCall = "N0TKO    ";
    files_test::fill_tables(p);
    for (int n = 1;; ++n) {
        p.settings.MapRange = static_cast<float>(n);
        if (!write_backup(p, "LOOP.BK")) _exit(3);
        if (!write_configuration(p, "\\CFIG313.TKO")) _exit(4);
    }
}

float saved_range(const fs::path& file) {
    BackupPicture b;
    std::string problem;
    return parse_backup(slurp(file), b, problem) ? b.Range : -1;
}

TEST(KilledWhileSaving, TheFilesOnDiskAreAlwaysWhole) {
    const fs::path dir = fs::temp_directory_path() / ("teko_kill_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "BAKS");
    const fs::path backup = dir / "BAKS" / "LOOP.BK";
    const fs::path config = dir / "CFIG313.TKO";
    for (int round = 0; round < 25; ++round) {
        const float before = fs::exists(backup) ? saved_range(backup) : 0;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) in_a_station(dir, [](Program& p) { save_for_ever(p); });
        // Wait for the child to have saved a few more times (a different
        // number each round), then kill it wherever it is.
        const float target = before + 2 + static_cast<float>(round % 7);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (saved_range(backup) < target && std::chrono::steady_clock::now() < deadline)
            usleep(200);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving loop stopped by itself: " << status;
        EXPECT_GE(saved_range(backup), target) << "round " << round << ": the backup is cut";
        std::istringstream lines(slurp(config));
        int n = 0;
        for (std::string line; std::getline(lines, line);) ++n;
        EXPECT_EQ(n, kConfigLines) << "round " << round << ": the configuration is cut";
    }
    fs::remove_all(dir);
}

// A beacon log line as the child below writes it: "ENTRY", a number and a
// tail of x's, 116 characters in all.
bool whole_entry(const std::string& line) {
    return line.size() == 116 && line.rfind("ENTRY ", 0) == 0 &&
           line.compare(15, std::string::npos, " " + std::string(100, 'x')) == 0;
}

// The child: fills the beacon log with numbered entries and writes it to
// the same minute's file for ever.
[[noreturn]] void log_for_ever(Program& p, const fs::path& dir) {
    p.settings.LogEnabled = kTrue;
    p.core.HeardTime = "231020";
    // Where the last round got to: the numbers go on from there.
    long n = 0;
    for (const std::string& line : log_records(slurp(dir / "LOGS" / "BL231020.LOG"), 120, 1u << 30))
        if (whole_entry(text::rtrim(line))) n = std::atol(line.c_str() + 6);
    for (;;) {
        for (int i = 1; i <= 39; ++i) {
            char entry[121];
            std::snprintf(entry, sizeof entry, "ENTRY %09ld %s", ++n, std::string(100, 'x').c_str());
            p.tables.AllBeaconList[static_cast<std::size_t>(i)] = entry;
        }
        p.tables.LogPosition = 39;
        if (write_beacon_file(p) != LogWrite::Written) _exit(3);
    }
}

TEST(KilledWhileLogging, EveryLineWrittenBeforeTheKillIsWhole) {
    const fs::path dir = fs::temp_directory_path() / ("teko_kill_log_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "LOGS");
    const fs::path log = dir / "LOGS" / "BL231020.LOG";
    long last = 0;
    for (int round = 0; round < 15; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) in_a_station(dir, [&](Program& p) { log_for_ever(p, dir); });
        // A few more batches each round, then the kill wherever it lands.
        const auto size_of = [&] {
            std::error_code ec;
            const auto size = fs::file_size(log, ec);
            return ec ? 0 : static_cast<long long>(size);
        };
        const long long target = size_of() + 4096LL * (1 + round % 5);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (size_of() < target && std::chrono::steady_clock::now() < deadline) usleep(100);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the logging loop stopped by itself: " << status;
        // Every line is a whole entry, numbered on from the one before, or
        // one cut by a kill (at most one a round), after which the numbers
        // go on from the last whole entry.
        const std::string text = slurp(log);
        long previous = 0;
        int cut = 0;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find("\r\n", at);
            const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
            at = end == std::string::npos ? text.size() : end + 2;
            if (!whole_entry(line)) {
                ++cut;
                continue;
            }
            const long number = std::atol(line.c_str() + 6);
            if (previous != 0) {
                ASSERT_EQ(number, previous + 1) << "round " << round;
            }
            previous = number;
        }
        EXPECT_LE(cut, round + 1) << "round " << round;
        EXPECT_GT(previous, last) << "round " << round << ": nothing was logged";
        last = previous;
    }
    fs::remove_all(dir);
}

}  // namespace
