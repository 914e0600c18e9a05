// The real teko binary with its window on a private X server: keys typed
// into the window reach the key dispatcher, and SIGUSR1 saves the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/test_files.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool all_digits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The station program running in the background in its own copy of the
// shipped data; stopped (and waited for) when the object goes.
class RunningTeko {
  public:
    explicit RunningTeko(const fs::path& dir) : dir_(dir) {
        // The subshell execs teko through env, so $! is teko itself.
        const std::string cmd = "(cd '" + dir.string() + "' && exec env SDL_AUDIODRIVER=dummy '" +
                                TEKO_BINARY_DIR +
                                "/teko' --demo --data data/demo --com1 sim:data/demo/traffic.cap"
                                " >out.txt 2>&1) & echo $! >'" +
                                (dir / "teko.pid").string() + "'";
        if (std::system(cmd.c_str()) == 0) {
            std::ifstream in(dir / "teko.pid");
            std::getline(in, pid_);
        }
        if (!all_digits(pid_)) pid_.clear();
    }
    ~RunningTeko() {
        if (!stop()) signal("KILL");
        wait_gone(std::chrono::seconds(5));
    }

    bool started() const { return !pid_.empty(); }
    std::string output() const { return slurp(dir_ / "out.txt"); }

    // Not running any more: no process, or one that has ended and waits to be reaped.
    bool gone() const {
        if (pid_.empty()) return true;
        std::ifstream stat("/proc/" + pid_ + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        const auto close = line.rfind(')');
        return close == std::string::npos || line.compare(close + 1, 3, " Z ") == 0;
    }
    bool wait_gone(Clock::duration within) const {
        const auto give_up = Clock::now() + within;
        while (!gone() && Clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return gone();
    }
    void signal(const char* name) const {
        if (!gone()) std::system(("kill -" + std::string(name) + " " + pid_).c_str());
    }
    // SIGTERM ends the program as a confirmed quit does.
    bool stop() const {
        signal("TERM");
        return wait_gone(std::chrono::seconds(10));
    }

    // The text rows of a SIGUSR1 screenshot; empty when none came within 10 seconds.
    std::string screen() const {
        const std::string said = "teko: screenshot written to ";
        const int before = count_of(output(), said);
        signal("USR1");
        const auto give_up = Clock::now() + std::chrono::seconds(10);
        std::string out = output();
        while (count_of(out, said) == before && Clock::now() < give_up && !gone()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            out = output();
        }
        const auto at = out.rfind(said);
        if (at == std::string::npos || count_of(out, said) == before) return {};
        std::string png = out.substr(at + said.size());
        png = png.substr(0, png.find('\n'));
        if (png.size() < 4 || png.compare(png.size() - 4, 4, ".png") != 0) return {};
        return slurp(dir_ / (png.substr(0, png.size() - 4) + ".txt"));
    }

    // Screenshots until one shows `text`, for at most `within`.
    std::string screen_showing(const std::string& text, Clock::duration within) const {
        const auto give_up = Clock::now() + within;
        std::string rows = screen();
        while (rows.find(text) == std::string::npos && Clock::now() < give_up && !gone()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            rows = screen();
        }
        return rows;
    }

  private:
    fs::path dir_;
    std::string pid_;
};

// Real X key events: the window takes the focus, then the key is pressed.
bool type_into_window(const std::string& key) {
    const std::string cmd =
        "timeout 20 xdotool search --sync --name '^TEKO$' windowfocus --sync "
        "key --delay 50 " +
        key + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Real X mouse events at (x, y) of the window: the wheel turned up or down
// (xdotool's buttons 4 and 5), or a click (1). The pointer must move there
// (a wait for a move to where it already is would not end).
bool mouse_over_window(const std::string& button, int x, int y) {
    const std::string cmd =
        "timeout 20 xdotool search --sync --name '^TEKO$' windowfocus --sync "
        "mousemove --window %1 --sync " +
        std::to_string(x) + " " + std::to_string(y) + " click " + button + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

class TekoWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!have_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
        if (!have_program("xdotool"))
            GTEST_SKIP() << "xdotool is not installed (apt-get install xdotool)";
        dir = fs::temp_directory_path() /
              ("teko_window_" + std::to_string(Clock::now().time_since_epoch().count()));
        fs::create_directories(dir);
        // A copy of the shipped data (the demo's links to the maps come along
        // as links), so that the screenshots and files of the run stay out of
        // the source tree.
        fs::copy(fs::path(TEKO_SOURCE_DIR) / "data", dir / "data",
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(TekoWindow, KeysTypedIntoTheWindowReachTheProgram) {
    XServer x(false);  // a private server, never the desktop the tests were started from
    ASSERT_TRUE(x.ok() && x.started()) << "Xvfb did not start";
    RunningTeko teko(dir);
    ASSERT_TRUE(teko.started());
    // The window first (its screenshot signal is set up before it opens).
    ASSERT_EQ(std::system("timeout 20 xdotool search --sync --name '^TEKO$' >/dev/null 2>&1"), 0)
        << "no TEKO window opened\n"
        << teko.output();
    // Running: the map of the demonstration position is on the screen.
    const std::string map = teko.screen_showing("Rng  64 Miles", std::chrono::seconds(30));
    ASSERT_NE(map.find("Rng  64 Miles"), std::string::npos) << map << teko.output();

    ASSERT_TRUE(type_into_window("h")) << "xdotool found no TEKO window";
    const std::string help = teko.screen_showing(" HELP vr ", std::chrono::seconds(10));
    EXPECT_NE(help.find(" HELP vr "), std::string::npos) << help;
    EXPECT_NE(help.find("P - Posits"), std::string::npos) << help;

    ASSERT_TRUE(type_into_window("p"));
    const std::string posits = teko.screen_showing("POSITIONS!", std::chrono::seconds(10));
    EXPECT_NE(posits.find("POSITIONS!"), std::string::npos) << posits;
    EXPECT_NE(posits.find("UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments"),
              std::string::npos)
        << posits;

    EXPECT_TRUE(teko.stop()) << "teko did not end when its window was closed";
}

// The wheel over the map zooms it, as PgDn and PgUp do.
TEST_F(TekoWindow, TheWheelOverTheWindowZoomsTheMap) {
    XServer x(false);
    ASSERT_TRUE(x.ok() && x.started()) << "Xvfb did not start";
    RunningTeko teko(dir);
    ASSERT_TRUE(teko.started());
    ASSERT_EQ(std::system("timeout 20 xdotool search --sync --name '^TEKO$' >/dev/null 2>&1"), 0)
        << "no TEKO window opened\n"
        << teko.output();
    const std::string map = teko.screen_showing("Rng  64 Miles", std::chrono::seconds(30));
    ASSERT_NE(map.find("Rng  64 Miles"), std::string::npos) << map << teko.output();
    ASSERT_TRUE(mouse_over_window("4", 300, 250)) << "xdotool found no TEKO window";
    const std::string closer = teko.screen_showing("Rng  32 Miles", std::chrono::seconds(10));
    EXPECT_NE(closer.find("Rng  32 Miles"), std::string::npos) << closer;
    ASSERT_TRUE(mouse_over_window("5", 320, 260));
    const std::string back = teko.screen_showing("Rng  64 Miles", std::chrono::seconds(10));
    EXPECT_NE(back.find("Rng  64 Miles"), std::string::npos) << back;
    EXPECT_TRUE(teko.stop());
}

}  // namespace
