/*
 * Gives a test an X display, either the one already in DISPLAY or a private Xvfb server. The
 * constructor starts the server through the shell, waits for its display number and points DISPLAY
 * at it; the destructor stops the server and puts DISPLAY back. With a reused display number_,
 * pid_ and dir_ stay empty, and the destructor then changes nothing.
 */
#include "support/xvfb.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

namespace {

std::string first_line(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::string s;
    std::getline(in, s);
    return s;
}

bool all_digits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

bool have_program(const std::string& program) {
    return std::system(("command -v '" + program + "' >/dev/null 2>&1").c_str()) == 0;
}

XServer::XServer(bool use_given_display) {
    const char* given = std::getenv("DISPLAY");
    // Unset and empty are kept apart for the restore, though an empty DISPLAY is not reused.
    had_display_ = given != nullptr;
    if (given) previous_display_ = given;
    if (use_given_display && given && *given) {
        ok_ = true;
        return;
    }
    if (!have_program("Xvfb")) return;
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("teko_xvfb_" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    // -displayfd: the server takes the first free display number and writes it to fd 3.
    const std::string cmd = "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>'" +
                            (dir_ / "display").string() + "' >/dev/null 2>&1 & echo $! >'" +
                            (dir_ / "pid").string() + "'";
    // The server runs in the background, so success here does not show that it came up; the
    // display number does.
    if (std::system(cmd.c_str()) != 0) return;
    pid_ = first_line(dir_ / "pid");
    // Waits up to 200 times 50 ms, 10 s in all, for the number to appear in the file.
    for (int i = 0; i < 200 && number_.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        number_ = first_line(dir_ / "display");
    }
    if (!all_digits(number_)) return;
    setenv("DISPLAY", (":" + number_).c_str(), 1);
    ok_ = true;
}

XServer::~XServer() {
    // Without a number read from the pid file there is no process to stop.
    if (all_digits(pid_)) {
        std::system(("kill " + pid_ + " 2>/dev/null").c_str());
        // Gone before the next test starts one of its own.
        for (int i = 0; i < 100; ++i) {
            // kill -0 sends no signal and only tests whether the process exists; the wait ends
            // after about 2 s at most.
            if (std::system(("kill -0 " + pid_ + " 2>/dev/null").c_str()) != 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // DISPLAY is changed only once a number has been read, so otherwise there is nothing to
    // restore.
    if (!number_.empty()) {
        if (had_display_)
            setenv("DISPLAY", previous_display_.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

std::string XServer::display() const {
    if (!number_.empty()) return ":" + number_;
    return previous_display_;
}
