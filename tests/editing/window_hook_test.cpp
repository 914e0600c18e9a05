// The real teko binary in its window on a private X server: a station hooked
// with the cursor keys and Return shows on rows 22 to 25.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_files.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A newline at the end adds no empty line. Indexes start at 0, so text row 22 is element 21.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the program in a folder of its own and talks to it from outside: keys go in through
// xdotool, and a signal asks for a screenshot whose text rows are read back. The process id from
// start() is what the signals and the cleanup depend on.
class HookInWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs, with dir and pid empty;
        // its checks for empty values are there for that.
        if (!have_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
        if (!have_program("xdotool"))
            GTEST_SKIP() << "xdotool is not installed (apt-get install xdotool)";
        dir = fs::temp_directory_path() /
              ("teko_hook_" + std::to_string(Clock::now().time_since_epoch().count()));
        fs::create_directories(dir);
        // start() makes this folder the current one, so the relative data paths on its command
        // line lead to the copy, not to the source tree.
        fs::copy(fs::path(TEKO_SOURCE_DIR) / "data", dir / "data",
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    void TearDown() override {
        if (!pid.empty()) {
            std::system(("kill -TERM " + pid + " 2>/dev/null").c_str());
            const auto give_up = Clock::now() + std::chrono::seconds(10);
            // The folder is removed below, so the program first gets up to 10 seconds to end by
            // itself before it is killed.
            while (running() && Clock::now() < give_up)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (running()) std::system(("kill -KILL " + pid + " 2>/dev/null").c_str());
        }
        // TEKO_KEEP_SCREENSHOTS=1 keeps the run's folder to look at the screenshots.
        if (!dir.empty() && !std::getenv("TEKO_KEEP_SCREENSHOTS")) fs::remove_all(dir);
    }

    void start() {
        // exec replaces the background subshell with the program, so the id from $! is the
        // program's own and signals reach it directly. The shell outside has not changed folder,
        // hence the full path for the id file. It writes that file before system() returns, so the
        // id can be read straight away.
        const std::string cmd = "(cd '" + dir.string() + "' && exec env SDL_AUDIODRIVER=dummy '" +
                                TEKO_BINARY_DIR +
                                "/teko' --demo --data data/demo --com1 sim:data/demo/traffic.cap"
                                " >out.txt 2>&1) & echo $! >'" +
                                (dir / "teko.pid").string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream in(dir / "teko.pid");
        std::getline(in, pid);
        ASSERT_FALSE(pid.empty());
    }
    bool running() const {
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return false;
        // The program name stands in parentheses and may itself hold spaces or a ')', so the state
        // is looked for after the last one. In "123 (teko) Z 1" the three characters there are " Z
        // ": a process that has ended but has not been collected, which counts as not running.
        const auto close = line.rfind(')');
        return close != std::string::npos && line.compare(close + 1, 3, " Z ") != 0;
    }
    std::string output() const { return slurp(dir / "out.txt"); }

    // The text rows of the next SIGUSR1 screenshot; empty when none came.
    std::string screen() const {
        const std::string said = "teko: screenshot written to ";
        // Notices from earlier screenshots stay in the output, so a new one is recognised by the
        // count going up, not by the text being there. The count has to be taken before the signal
        // is sent.
        const int before = count_of(output(), said);
        std::system(("kill -USR1 " + pid).c_str());
        const auto give_up = Clock::now() + std::chrono::seconds(10);
        std::string out = output();
        while (count_of(out, said) == before && Clock::now() < give_up && running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            out = output();
        }
        const auto at = out.rfind(said);
        if (at == std::string::npos || count_of(out, said) == before) return {};
        std::string png = out.substr(at + said.size());
        png = png.substr(0, png.find('\n'));
        last_png = png;
        // The text rows lie next to the picture under the same name: shot.png loses its last four
        // characters and becomes shot.txt.
        return slurp(dir / (png.substr(0, png.size() - 4) + ".txt"));
    }
    // Gives back the last rows read even if the text never came, so callers must check them. The
    // time limit is tested between screenshots, and one that gets no reply can add up to 10
    // seconds.
    std::string screen_showing(const std::string& text, int seconds) const {
        const auto give_up = Clock::now() + std::chrono::seconds(seconds);
        std::string rows = screen();
        while (rows.find(text) == std::string::npos && Clock::now() < give_up && running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            rows = screen();
        }
        return rows;
    }

    fs::path dir;
    std::string pid;
    mutable std::string last_png;
};

bool keys_into_window(const std::string& keys) {
    // The keys go in unquoted, so names separated by spaces become separate key presses, 100 ms
    // apart. The search waits for a window titled exactly TEKO, and timeout ends the wait after 20
    // seconds, which gives false.
    const std::string cmd =
        "timeout 20 xdotool search --sync --name '^TEKO$' windowfocus --sync key --delay 100 " +
        keys + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

TEST_F(HookInWindow, CursorKeysAndReturnHookTheStationUnderTheCursor) {
    XServer x(false);
    ASSERT_TRUE(x.ok() && x.started()) << "Xvfb did not start";
    start();
    // Waits for the window before a screenshot is requested; if none opens, the program's output
    // goes into the failure message.
    ASSERT_EQ(std::system("timeout 20 xdotool search --sync --name '^TEKO$' >/dev/null 2>&1"), 0)
        << "no TEKO window opened\n"
        << output();
    // The map of the demonstration is up: the cursor sits on the map centre,
    // which is this station's own position.
    const std::string map = screen_showing("Rng  64 Miles", 30);
    ASSERT_NE(map.find("Rng  64 Miles"), std::string::npos) << map << output();

    // Away and back with the cursor keys, then Return.
    ASSERT_TRUE(keys_into_window("Right Right Left Left Return")) << "xdotool found no window";
    const std::string hooked = screen_showing("Hooked N0CALL", 15);
    const std::vector<std::string> rows = lines_of(hooked);
    // An assertion that stops the test, because the rows are indexed below and a failed screenshot
    // gives none.
    ASSERT_GE(rows.size(), 25u) << hooked;
    EXPECT_EQ(rows[21].substr(0, 13), "Hooked N0CALL") << hooked;
    EXPECT_EQ(rows[22].substr(0, 4), "Pos:") << hooked;
    EXPECT_NE(rows[22].find("/3900.00N/07630.00W-TEKO demonstration station"), std::string::npos)
        << hooked;
    EXPECT_EQ(rows[23].substr(0, 4), "Bcn:") << hooked;
    EXPECT_EQ(rows[24].substr(0, 79),
              "*****|  Move cursor then INS key to re-position   |   DEL key to delete  |*****")
        << hooked;
    std::cout << "screenshot of the hook: " << (dir / last_png).string() << "\n";

    // U lets go again.
    ASSERT_TRUE(keys_into_window("u"));
    const std::string free = screen_showing("Cursr@", 15);
    const std::vector<std::string> after = lines_of(free);
    ASSERT_GE(after.size(), 25u) << free;
    EXPECT_EQ(after[21].substr(0, 6), "Cursr@") << free;
}

}  // namespace
