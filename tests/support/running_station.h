#pragma once
// The real teko binary running in the background as a child of the test, so
// that an end-to-end test can wait for what it checks: the signal handlers in
// place, a screen that shows a text (asked for with SIGUSR1, as an operator
// would), the program's end after SIGTERM.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class RunningStation {
  public:
    using Wait = std::chrono::steady_clock::duration;
    static constexpr Wait kGenerous = std::chrono::seconds(60);

    // Runs teko with `args` in `dir`; its standard output goes to
    // dir/out.txt (or to stdout_fd when one is given) and its standard error
    // to dir/err.txt. `env` entries ("NAME=value") are added to its
    // environment.
    RunningStation(const std::filesystem::path& dir, const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {}, int stdout_fd = -1);
    ~RunningStation();  // a station still running is killed
    RunningStation(const RunningStation&) = delete;
    RunningStation& operator=(const RunningStation&) = delete;

    // Its SIGUSR1 and SIGTERM handlers are in place.
    bool ready(Wait within = kGenerous);
    // The text rows of screenshots asked for until one satisfies `wanted`
    // (then that one), or the last one taken when `within` ran out.
    std::string screen_where(const std::function<bool(const std::string&)>& wanted,
                             Wait within = kGenerous);
    std::string screen_showing(const std::string& text, Wait within = kGenerous);
    void send(int signal_number) const;
    // Its exit status once it ended within `within`; -1 when it did not end
    // or a signal ended it.
    int ended_with(Wait within = kGenerous);
    // SIGTERM, then ended_with.
    int stop(Wait within = kGenerous);

    std::string output() const;
    std::string errors() const;

  private:
    bool handles(int signal_number) const;
    std::string screen();
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// Polls until done() holds, for at most `within`.
bool wait_until(const std::function<bool()>& done,
                RunningStation::Wait within = RunningStation::kGenerous);
