// A station killed (SIGKILL) in the middle of saving, over and over: the
// backup and the configuration on disk are always a whole file, the last
// one or the one before it, never a cut one.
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
#include "files_fixture.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// The child: saves the backup and the configuration for ever, the range
// counting the saves so that the parent sees how far it got.
[[noreturn]] void save_for_ever(const fs::path& dir) {
    FakeClock clock;
    FakeKeyboard keyboard;
    FakeSerialPort com1, com2;
    FakeSpeaker speaker;
    Display display;
    auto files = make_disk_file_system(dir.string());
    Platform platform{display, keyboard, com1, com2, clock, speaker, *files, {}};
    Program p(platform);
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
        if (child == 0) save_for_ever(dir);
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

}  // namespace
