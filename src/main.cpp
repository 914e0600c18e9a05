// teko: the station program. Parses the command line, builds the devices
// and hands them to the start-up sequence; everything else is in the library.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "station/command_line.h"
#include "core/configuration.h"
#include "core/error_trap.h"
#include "core/program.h"
#include "station/startup.h"
#include "files/gpx.h"
#include "platform/headless.h"
#include "platform/posix/data_dirs.h"
#include "platform/posix/free_memory.h"
#include "platform/posix/idle.h"
#include "platform/posix/real_clock.h"
#include "platform/posix/signals.h"
#include "platform/screenshot_name.h"
#include "platform/queued_keyboard.h"
#include "platform/scripted_keyboard.h"
#include "platform/sdl/sdl_devices.h"
#include "links/serial_backends.h"
#include "links/station_ports.h"
#include "sim/sim_backends.h"
#include "screens/title.h"
#include "tnc/quit.h"
#include "web/web_service.h"

namespace {

namespace fs = std::filesystem;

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

// Watches for what ends the run or asks for a picture from outside the
// program: the --screenshot deadline, SIGUSR1 or Print Screen, a closed
// window. Checked wherever the program waits: between loop passes and inside
// every dialogue that waits for a key.
class Watcher {
  public:
    Watcher(const Display& d, Clock& clock, std::string data_dir, std::string file, float after)
        : display_(d),
          clock_(clock),
          data_dir_(std::move(data_dir)),
          file_(std::move(file)),
          after_(after),
          start_(std::chrono::steady_clock::now()) {}

    void request_screenshot() { requested_ = true; }
    // What an ending signal runs: the quit without its questions.
    void on_end_request(std::function<void()> end) { end_ = std::move(end); }

    // Milliseconds until check() has something to do by time: a screenshot
    // asked for, or the --screenshot deadline; -1 when nothing is timed.
    int ms_until_due() const {
        if (requested_) return 0;
        if (file_.empty()) return -1;
        const std::chrono::duration<float> run = std::chrono::steady_clock::now() - start_;
        return static_cast<int>(std::max(0.0f, (after_ - run.count()) * 1000.0f)) + 1;
    }

    void check(const Keyboard& keys) {
        if (requested_ || take_screenshot_request()) {
            requested_ = false;
            save_requested();
        }
        // Once: the quit's own waits come back here while it runs.
        if (take_end_request() && end_ && !ending_) {
            ending_ = true;
            end_();
        }
        if (keys.closed()) throw ProgramEnded{0, ""};
        if (file_.empty()) return;
        const std::chrono::duration<float> run = std::chrono::steady_clock::now() - start_;
        if (run.count() < after_) return;
        if (!display_.screenshot(file_)) throw ProgramEnded{1, "cannot write " + file_};
        throw ProgramEnded{0, "screenshot written to " + file_};
    }

  private:
    // Into the data directory, named by the date and time and numbered
    // within the second, so that none is overwritten.
    void save_requested() {
        const std::string path = unused_screenshot_name(
            data_dir_, "teko-" + clock_.date_text() + "-" + clock_.time_text());
        if (display_.screenshot(path))
            std::printf("teko: screenshot written to %s\n", path.c_str());
        else
            std::fprintf(stderr, "teko: cannot write the screenshot %s\n", path.c_str());
        std::fflush(stdout);
    }

    const Display& display_;
    Clock& clock_;
    std::string data_dir_;
    std::string file_;
    float after_;
    std::chrono::steady_clock::time_point start_;
    bool requested_ = false;
    std::function<void()> end_;
    bool ending_ = false;
};

// The program's keyboard: the device's, watched. Without a window no key can
// ever come, so it reads as closed: questions take their defaults at once
// and the fatal error does not wait for an Enter nobody can press.
class WatchedKeyboard : public Keyboard {
  public:
    WatchedKeyboard(Keyboard& inner, Watcher& watcher, bool windowless)
        : inner_(inner), watcher_(watcher), windowless_(windowless) {}
    std::string inkey() override {
        watcher_.check(inner_);
        return inner_.inkey();
    }
    void wait(int max_ms) override {
        watcher_.check(inner_);
        inner_.wait(max_ms);
    }
    bool closed() const override { return windowless_ || inner_.closed(); }
    int ms_until_due() override { return inner_.ms_until_due(); }
    int wake_descriptor() const override { return inner_.wake_descriptor(); }
    bool take_mouse(MouseEvent& event) override { return inner_.take_mouse(event); }
    void set_print_screen_handler(std::function<void()> handler) override {
        inner_.set_print_screen_handler(std::move(handler));
    }

  private:
    Keyboard& inner_;
    Watcher& watcher_;
    bool windowless_;
};

struct Devices {
    std::unique_ptr<Presenter> presenter;
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<Speaker> speaker;
};

// The window when there is a display to open it on; headless otherwise.
Devices open_devices(const CommandLine& cl) {
    if (!cl.Headless) {
        if (auto sdl = open_sdl_devices("TEKO"))
            return {std::move(sdl->presenter), std::move(sdl->keyboard), std::move(sdl->speaker)};
        std::printf(
            "teko: no display to open a window on; running headless. To see the screen, use\n"
            "      --screenshot FILE --after SECONDS, or send SIGUSR1 for a screenshot in the\n"
            "      data directory. --headless skips this notice.\n");
        std::fflush(stdout);
    }
    // --headless is for servers and scripts: no sound card either.
    std::unique_ptr<Speaker> speaker;
    if (cl.Headless)
        speaker = std::make_unique<SilentSpeaker>();
    else
        speaker = open_sdl_speaker();
    return {make_headless_presenter(), make_headless_keyboard(), std::move(speaker)};
}

int run(const CommandLine& cl) {
    // The demonstration runs on a fresh copy of the shipped demonstration
    // and, unless told otherwise, has COM1: on the simulated TNC replaying
    // the recorded demonstration traffic.
    DataDirs dirs;
    std::string why;
    if (!choose_data_dirs(cl.DataDir, cl.Demo, cl.Com1, dirs, why) ||
        !make_data_folders(dirs.data_dir, why)) {
        std::fprintf(stderr, "teko: %s\n", why.c_str());
        return 2;
    }
    const std::string& data_dir = dirs.data_dir;
    const std::string& com1_backend = dirs.com1;
    if (cl.Demo && cl.DataDir.empty()) {
        // Each demonstration has a folder of its own: say which, so that what
        // is saved in it can be found.
        std::printf("teko: the demonstration runs in %s\n", data_dir.c_str());
        std::fflush(stdout);
    }

    Devices devices = open_devices(cl);
    if (cl.Cga) devices.presenter = std::make_unique<NoEgaPresenter>(std::move(devices.presenter));
    Display display(std::move(devices.presenter));
    std::unique_ptr<Clock> clock = make_real_clock();
    Watcher watcher(display, *clock, data_dir, cl.Screenshot, cl.After);
    const bool windowless = display.headless();
    WatchedKeyboard watched(*devices.keyboard, watcher, windowless);
    // --keys (checked when the command line was read): typed before the
    // keyboard reads as closed, with or without a window.
    std::vector<std::string> typed;
    std::string keys_error;
    parse_scripted_keys(cl.Keys, typed, keys_error);
    ScriptedKeyboard keyboard(watched, *clock, std::move(typed), cl.KeysAt, cl.KeyDelay);
    keyboard.set_print_screen_handler([&watcher] { watcher.request_screenshot(); });
    // Keys typed on the web page come before the keyboard's own.
    QueuedKeyboard queued(keyboard);

    std::unique_ptr<FileSystem> files = make_disk_file_system(data_dir, dirs.bundled_dir);
    // What the ports stand for: the PORTS file, unless the command line says.
    std::string ports_notice;
    PortBackends backends = read_ports_file(*files, ports_notice);
    if (!ports_notice.empty()) std::fprintf(stderr, "teko: %s\n", ports_notice.c_str());
    if (!com1_backend.empty()) backends.com1 = com1_backend;
    if (!cl.Com2.empty()) backends.com2 = cl.Com2;
    if (!cl.Gateway.empty()) backends.gateway = cl.Gateway;
    register_sim_backends();
    StationPorts ports(backends, *clock);
    SerialPort* com1 = &ports.com1();
    SerialPort* com2 = &ports.com2();

    // Between passes that found nothing to read: sleep until a port has bytes,
    // a window event comes (the next pass takes it) or the first of the
    // loop's, the keyboard's and the watcher's times falls due; then look at
    // the watcher. SIGUSR1 ends the sleep at once. The window's close button
    // asks, as the quit key does, between passes.
    Program* running = nullptr;
    std::unique_ptr<WebService> web;
    auto idle = [&](int max_ms) {
        int ms = max_ms;
        const int web_fd = web ? web->poll_fd() : -1;
        if (ms > 0) {
            for (const int due : {keyboard.ms_until_due(), watcher.ms_until_due(),
                                  web ? web->ms_until_due() : -1})
                if (due >= 0) ms = std::min(ms, due);
            const int gateway_fd =
                running && running->gateway.Link ? running->gateway.Link->poll_fd() : -1;
            idle_wait({com1->poll_fd(), com2->poll_fd(), gateway_fd, keyboard.wake_descriptor(),
                       web_fd},
                      ms);
        }
        if (web) web->serve(true);
        watcher.check(*devices.keyboard);
        if (running && keyboard.take_close_request()) quit_program(*running);
    };
    Platform platform{display,
                      queued,
                      *com1,
                      *com2,
                      *clock,
                      *devices.speaker,
                      *files,
                      idle,
                      [](std::string_view what) {
                          std::fprintf(stderr, "teko: %.*s\n", static_cast<int>(what.size()),
                                       what.data());
                      }};
    platform.free_memory = available_memory_bytes;
    platform.wait_readable = [&](int fd, int max_ms) {
        idle_wait({fd, keyboard.wake_descriptor()}, max_ms);
    };
    platform.devices = &ports;
    Program program(platform);
    program.packets.TranslateTodaysForms = !cl.Classic;
    program.messaging.TodaysMessageForm = cl.TodaysMessages;
    program.gateway.Backend = backends.gateway;
    running = &program;
    // The web page: --web, else the PORTS file's WEB: line.
    const std::string web_listen = !cl.Web.empty() ? cl.Web : backends.web;
    if (!web_listen.empty()) {
        web = std::make_unique<WebService>(program);
        WebOptions options;
        options.listen = web_listen;
        options.token_file_given = !cl.WebToken.empty();
        options.token_file = options.token_file_given
                                 ? cl.WebToken
                                 : (fs::path(data_dir) / kWebTokenFileName).string();
        std::string message;
        const bool up = web->start(options, message);
        std::fprintf(up ? stdout : stderr, "teko: %s\n", message.c_str());
        std::fflush(up ? stdout : stderr);
        // A question waits for keys from the page while it is served.
        if (up) {
            queued.set_source({[&web] { web->serve(false); }, [&web] { return web->take_key(); }});
        }
    }
    watcher.on_end_request([&program] { quit_without_questions(program); });
    if (cl.AfterTitle && !cl.Screenshot.empty()) {
        // The title as start-up draws it, without going on to the map.
        select_graphics_mode(program);
        draw_title_screen(program);
        if (!display.screenshot(cl.Screenshot)) {
            std::fprintf(stderr, "teko: cannot write %s\n", cl.Screenshot.c_str());
            return 1;
        }
        std::printf("teko: screenshot written to %s\n", cl.Screenshot.c_str());
        return 0;
    }
    try {
        start(program, cl.Switches);
    } catch (const ProgramEnded& e) {
        if (!e.reason.empty())
            std::fprintf(e.exit_status ? stderr : stdout, "teko: %s\n", e.reason.c_str());
        return e.exit_status;
    }
}

// --export-gpx: the station's UTC offset comes from the configuration of its
// data directory: --data, else the folder the history's HSTS folder is in,
// else the data directory the station would choose.
int export_gpx(const CommandLine& cl) {
    if (cl.Output.empty()) {
        std::fprintf(stderr, "teko: --export-gpx needs -o OUT\n");
        return 2;
    }
    std::vector<std::string> dirs;
    if (!cl.DataDir.empty()) {
        dirs.push_back(cl.DataDir);
    } else {
        const fs::path folder = fs::absolute(fs::path(cl.ExportGpx)).parent_path();
        std::string name = folder.filename().string();
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (name == "HSTS") dirs.push_back(folder.parent_path().string());
        if (holds_configuration(".")) dirs.push_back(".");
        dirs.push_back(user_data_dir());
    }
    const std::string config_name =
        configuration_file_for(cl.Switches.substr(0, cl.Switches.find(' ')));
    std::string why, notice;
    const bool done = export_gpx_file(cl.ExportGpx, cl.Output, dirs, config_name, why, notice);
    if (!notice.empty()) std::fprintf(stderr, "teko: %s\n", notice.c_str());
    if (done) return 0;
    std::fprintf(stderr, "teko: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // First of all, so that a SIGUSR1 that comes early asks for a screenshot
    // instead of ending the program.
    if (!install_screenshot_signal())
        std::fprintf(stderr, "teko: SIGUSR1 screenshots are not available\n");
    if (!install_end_signals())
        std::fprintf(stderr, "teko: SIGTERM, SIGINT and SIGHUP end the program at once\n");
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLine cl = parse_command_line(args);
    if (cl.Help) {
        std::fputs(usage_text().c_str(), stdout);
        std::printf(
            "\nFiles: without --data, the data directory here is %s;\nthe shipped maps and "
            "demonstration are in %s.\n",
            holds_configuration(".") ? "the current directory" : user_data_dir().c_str(),
            bundled_data_dir().empty() ? "(not found)" : bundled_data_dir().c_str());
        return 0;
    }
    if (cl.ManOptions) {
        std::fputs(man_options_text().c_str(), stdout);
        return 0;
    }
    if (cl.Version) {
        std::printf("teko %s\nCopyright 2026-2027 TEKO developers.\nLicence: GNU General Public License, version 2 or (at your option) any later\nversion. There is NO WARRANTY, to the extent permitted by law.\n", TEKO_VERSION);
        return 0;
    }
    if (!cl.Error.empty()) {
        std::fprintf(stderr, "teko: %s (try --help)\n", cl.Error.c_str());
        return 2;
    }
    if (!cl.ExportGpx.empty()) return export_gpx(cl);
    try {
        return run(cl);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "teko: %s\n", e.what());
        return 1;
    }
}
