// teko: the station program. Parses the command line, builds the devices
// and hands them to the start-up sequence; everything else is in the library.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/command_line.h"
#include "core/error_trap.h"
#include "core/program.h"
#include "core/startup.h"
#include "platform/headless.h"

namespace {

namespace fs = std::filesystem;

// Until the serial backends are wired in, a port that nothing feeds.
using PlaceholderPort = FakeSerialPort;

// Until the platform clock is wired in: the PC's local date and time.
class WallClock : public Clock {
public:
    float seconds() override {
        const std::tm t = now_tm();
        const auto since_second = std::chrono::system_clock::now().time_since_epoch() %
                                  std::chrono::seconds(1);
        return static_cast<float>(t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec) +
               std::chrono::duration<float>(since_second).count();
    }
    std::string date_text() override { return format("%m-%d-%Y"); }
    std::string time_text() override { return format("%H:%M:%S"); }
    float random() override { return fake_.random(); }
    void seed(std::uint32_t value) override { fake_.seed(value); }
    void sleep(float s) override {
        if (s > 0) std::this_thread::sleep_for(std::chrono::duration<float>(s));
    }

private:
    static std::tm now_tm() {
        const std::time_t now = std::time(nullptr);
        return *std::localtime(&now);
    }
    static std::string format(const char* f) {
        const std::tm t = now_tm();
        char buf[32];
        std::strftime(buf, sizeof buf, f, &t);
        return buf;
    }
    FakeClock fake_;  // its random numbers only
};

// --cga: a screen that cannot show 640x350, so the program takes its fallback.
class NoEgaPresenter : public Presenter {
public:
    explicit NoEgaPresenter(std::unique_ptr<Presenter> inner) : inner_(std::move(inner)) {}
    bool supports(DisplayMode m) const override {
        return m != DisplayMode::Ega && inner_->supports(m);
    }
    void present(const Display& d) override { inner_->present(d); }
    bool headless() const override { return inner_->headless(); }

private:
    std::unique_ptr<Presenter> inner_;
};

// Takes the --screenshot picture once --after seconds have run, and ends the
// program. Checked wherever the program waits: between loop passes and
// inside every dialogue that waits for a key.
class ScreenshotTimer {
public:
    ScreenshotTimer(const Display& d, std::string file, float after)
        : display_(d), file_(std::move(file)), after_(after),
          start_(std::chrono::steady_clock::now()) {}

    void check() const {
        if (file_.empty()) return;
        const std::chrono::duration<float> run = std::chrono::steady_clock::now() - start_;
        if (run.count() < after_) return;
        if (!display_.screenshot(file_)) throw ProgramEnded{1, "cannot write " + file_};
        throw ProgramEnded{0, "screenshot written to " + file_};
    }

private:
    const Display& display_;
    std::string file_;
    float after_;
    std::chrono::steady_clock::time_point start_;
};

class WatchedKeyboard : public Keyboard {
public:
    WatchedKeyboard(Keyboard& inner, const ScreenshotTimer& timer) : inner_(inner), timer_(timer) {}
    std::string inkey() override {
        timer_.check();
        return inner_.inkey();
    }
    void wait(int max_ms) override {
        timer_.check();
        inner_.wait(max_ms);
    }
    bool closed() const override { return inner_.closed(); }

private:
    Keyboard& inner_;
    const ScreenshotTimer& timer_;
};

// The data shipped with the program, next to the executable or one folder up
// (the build tree), for --demo.
std::string demo_data_dir() {
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) return "data";
    for (const fs::path& candidate :
         {exe.parent_path() / "data", exe.parent_path().parent_path() / "data",
          exe.parent_path().parent_path() / "share" / "teko" / "data"}) {
        if (fs::is_directory(candidate, ec)) return candidate.string();
    }
    return "data";
}

int run(const CommandLine& cl) {
    const std::string data_dir = !cl.DataDir.empty() ? cl.DataDir
                                 : cl.Demo            ? demo_data_dir()
                                                      : std::string(".");
    std::error_code ec;
    if (!fs::is_directory(data_dir, ec)) {
        std::fprintf(stderr, "teko: the data directory %s does not exist\n", data_dir.c_str());
        return 2;
    }

    std::unique_ptr<Presenter> presenter = make_headless_presenter();
    if (!cl.Headless) {
        std::printf(
            "teko: no display available; running headless (use --screenshot FILE to see the "
            "screen, --headless to skip this notice)\n");
        std::fflush(stdout);
    }
    if (cl.Cga) presenter = std::make_unique<NoEgaPresenter>(std::move(presenter));
    Display display(std::move(presenter));
    std::unique_ptr<Keyboard> keys = make_headless_keyboard();
    ScreenshotTimer timer(display, cl.Screenshot, cl.After);
    WatchedKeyboard keyboard(*keys, timer);

    PlaceholderPort com1;
    PlaceholderPort com2;
    WallClock clock;
    clock.seed(static_cast<std::uint32_t>(std::time(nullptr)));
    SilentSpeaker speaker;
    std::unique_ptr<FileSystem> files = make_disk_file_system(data_dir);

    Platform platform{display, keyboard, com1, com2, clock, speaker, *files,
                      [&](int max_ms) { keyboard.wait(max_ms); }};
    Program program(platform);
    try {
        start(program, cl.Switches);
    } catch (const ProgramEnded& e) {
        if (!e.reason.empty()) std::fprintf(e.exit_status ? stderr : stdout, "teko: %s\n",
                                            e.reason.c_str());
        return e.exit_status;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLine cl = parse_command_line(args);
    if (cl.Help) {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (!cl.Error.empty()) {
        std::fprintf(stderr, "teko: %s (try --help)\n", cl.Error.c_str());
        return 2;
    }
    try {
        return run(cl);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "teko: %s\n", e.what());
        return 1;
    }
}
