// End to end: the real teko binary with its TNC port on teko-tnc-sim over a
// pseudo-terminal, through the termios backend. Generated traffic runs for a
// few simulated minutes (accelerated); then the POSITS list (the key P) in a
// screenshot's text shadow must show the stations heard, and the simulator's
// log what the station wrote, up to its quit.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "sim/capture.h"
#include "sim/traffic_generator.h"
#include "support/running_station.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kTeko = std::string(TEKO_BINARY_DIR) + "/teko";
const std::string kSim = std::string(TEKO_BINARY_DIR) + "/tools/tncsim/teko-tnc-sim";
const fs::path kData = fs::path(TEKO_SOURCE_DIR) / "data";

std::string run_output(const std::string& command) {
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, f)) out += buf;
        pclose(f);
    }
    return out;
}

class TncSimEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kTeko) || !fs::exists(kSim)) GTEST_SKIP() << "binaries not built";
        if (run_output(kTeko + " --help").find("--com1") == std::string::npos) {
            GTEST_SKIP() << "this teko has no --com1 option yet";
        }
        // One folder per test and run: ctest runs the tests side by side.
        dir_ = fresh_station_folder(
            "teko_e2e_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The demonstration configuration: N0CALL near 39N 76.5W, its TNC on COM1:.
        fs::copy_file(kData / "demo" / "CFIG313.TKO", dir_ / "CFIG313.TKO");
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    fs::path dir_;
};

// The simulator on its pseudo-terminal, as a child of the test: it prints the
// terminal's path first; it is stopped when the object goes.
class Simulator {
  public:
    explicit Simulator(const std::vector<std::string>& args) {
        int out[2];
        if (::pipe(out) != 0) return;
        std::vector<std::string> text{kSim};
        text.insert(text.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : text) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execv(kSim.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        output_ = ::fdopen(out[0], "r");
    }
    ~Simulator() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_) std::fclose(output_);
    }
    // Its account of the lines it sent so far, asked for with SIGUSR1.
    std::string account() {
        char line[512] = {};
        if (pid_ <= 0 || !output_ || ::kill(pid_, SIGUSR1) != 0) return {};
        if (!std::fgets(line, sizeof line, output_)) return {};
        return line;
    }
    std::string terminal() {
        char path[256] = {};
        if (!output_ || !std::fgets(path, sizeof path, output_)) return {};
        std::string pty(path);
        while (!pty.empty() && (pty.back() == '\n' || pty.back() == '\r')) pty.pop_back();
        return pty;
    }

  private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

TEST_F(TncSimEndToEnd, GeneratedTrafficReachesTheTablesAndTheStationReachesTheTnc) {
    // Generated traffic (accelerated) on the simulator's terminal; P, typed
    // again every two seconds, shows the POSITS list as it fills, until it
    // lists a page of the stations the generator placed; then SIGTERM ends
    // the station as a confirmed quit: the TNC's own beacon is left on and
    // RESTORE.TNC is played back to it.
    constexpr int kSpeed = 20;
    constexpr int kDuration = 300;
    sim::GeneratorOptions o;
    o.seed = 4;
    o.stations = 30;
    o.rate = 60;
    const std::string log = (dir_ / "tnc.log").string();
    Simulator simulator({"--generator", "--seed", "4", "--stations", "30", "--rate", "60",
                         "--speed", std::to_string(kSpeed), "--log", log, "--duration",
                         std::to_string(kDuration)});
    const std::string pty = simulator.terminal();
    ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u) << pty;

    // The stations the generator places on the channel.
    sim::TrafficGenerator gen(o);
    std::set<std::string> placed;
    for (auto p = gen.next_packet(); p.time < kDuration * kSpeed; p = gen.next_packet()) {
        if (p.has_position) placed.insert(p.name);
    }
    const auto listed = [&](const std::string& screen) {
        int n = 0;
        for (const auto& name : placed)
            n += screen.find("\n" + name + std::string(10 - name.size(), ' ')) != std::string::npos;
        return n;
    };

    RunningStation teko(dir_, {"--data", dir_.string(), "--com1", pty, "--headless", "--keys",
                               std::string(40, 'P'), "--keys-at", "2", "--key-delay", "2"});
    ASSERT_TRUE(teko.ready()) << teko.errors();
    const std::string screen = teko.screen_where(
        [&](const std::string& s) {
            return s.find("POSITIONS!") != std::string::npos && listed(s) >= 12 &&
                   s.find("Pg 1 of ") != std::string::npos;
        },
        std::chrono::seconds(80));
    EXPECT_NE(screen.find("POSITIONS!"), std::string::npos) << screen << teko.output();
    EXPECT_GE(listed(screen), 12) << screen;
    EXPECT_NE(screen.find("Pg 1 of "), std::string::npos) << "more than a page of stations\n"
                                                          << screen;
    EXPECT_EQ(teko.stop(), 0) << teko.errors();

    // What the station wrote arrived at the simulator: its start-up queries,
    // and at quit the beacon command and RESTORE.TNC without its title line.
    std::string written;
    wait_until(
        [&] {
            written = slurp(log);
            return written.find("BK ON\n") != std::string::npos;
        },
        std::chrono::seconds(30));
    EXPECT_NE(written.find("?TEKO?\n"), std::string::npos) << written;
    EXPECT_NE(written.find("^CB E 120\nECHO ON\nFLOW ON\nAUTOLF ON\nSCR 80\nBK ON\n"),
              std::string::npos)
        << written;
    EXPECT_EQ(written.find("TNC settings played back"), std::string::npos) << written;
}

// A burst far faster than the station reads, all of it due at once: lines
// of traffic from 20 stations, a third of them messages to this station
// (each answered at once, with an ack or, once the window is full, a
// rejection), a third trackers' GGA sentences, which make a fix that gives
// the sentence after it time to arrive, and a third beacon texts. Every line
// must reach the station: every message is answered, the simulator dropped
// none, and nothing is left unread on the terminal.
TEST_F(TncSimEndToEnd, ABurstFarFasterThanTheStationReadsLosesNoLine) {
    constexpr int kLines = 3000;
    std::ofstream capture(dir_ / "burst.cap");
    int messages = 0;
    for (int i = 0; i < kLines; ++i) {
        const std::string call = "W" + std::to_string(1 + i % 9) + "B" +
                                 std::string(1, static_cast<char>('A' + i % 20 / 9)) + "-7";
        std::string info;
        if (i % 3 == 0) {
            info = "N0CALL   :burst line " + std::to_string(i) + "{" + std::to_string(1 + i % 9);
            ++messages;
        } else if (i % 3 == 1) {
            info = "$GPGGA,120000,3851." + std::to_string(1000 + i) +
                   ",N,07622.6693,W,1,08,0.9,60.0,M,-34.0,M,,";
        } else {
            info = "beacon text number " + std::to_string(i);
        }
        // Due at once, when the station's start-up (some seconds) is long done.
        capture << "20\t" << call << ">TEKO,WIDE*:" << info << "\n";
    }
    capture.close();
    const std::string log = (dir_ / "tnc.log").string();
    Simulator simulator({"--capture", (dir_ / "burst.cap").string(), "--once", "--log", log});
    const std::string pty = simulator.terminal();
    ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u) << pty;
    RunningStation teko(dir_, {"--data", dir_.string(), "--com1", pty, "--headless"});
    ASSERT_TRUE(teko.ready()) << teko.errors();

    const auto answers = [&] {
        const std::string written = slurp(log);
        int n = 0;
        for (const char* verb : {":ack", ":rej"})
            for (auto at = written.find(verb); at != std::string::npos;
                 at = written.find(verb, at + 1))
                ++n;
        return n;
    };
    wait_until([&] { return answers() >= messages; }, std::chrono::seconds(90));
    EXPECT_EQ(answers(), messages) << slurp(log);
    const std::string account = simulator.account();
    EXPECT_EQ(teko.stop(), 0) << teko.errors();
    EXPECT_NE(account.find(std::to_string(kLines) + " monitored lines sent, 0 dropped, 0 bytes "
                                                    "left unread"),
              std::string::npos)
        << account;
}

// Speaking KISS, the simulator accounts for the frames it made when it stops,
// as it does for monitored lines.
TEST_F(TncSimEndToEnd, AKissSimulatorAccountsForItsFrames) {
    const fs::path capture = dir_ / "three.cap";
    std::ofstream(capture) << "0\tW3AAA>TEKO:!3900.00N/07630.00W-one\n"
                              "0\tW3BBB>TEKO,WIDE*:>two\n"
                              "0\tW3CCC>TEKO:three\n";
    const std::string out = run_output(kSim + " --kiss --once --duration 1 --capture " +
                                       capture.string() + " 2>&1");
    EXPECT_NE(out.find("teko-tnc-sim: 3 frames sent, 0 dropped, "), std::string::npos) << out;
}

// The embedded default: --demo starts on the demonstration configuration with
// the simulated TNC in the program, replaying the recorded traffic (here
// faster, and logged).
TEST_F(TncSimEndToEnd, TheDemoRunsOnTheRecordedTraffic) {
    const std::string capture = (kData / "demo" / "traffic.cap").string();
    const std::string log = (dir_ / "demo.log").string();
    // The demonstration's run copy goes into the test's own folder.
    std::vector<sim::CaptureEntry> entries;
    std::string error;
    ASSERT_TRUE(sim::load_capture_file(capture, entries, error)) << error;
    std::set<std::string> heard;
    for (const auto& e : entries) {
        if (e.time > 60) break;
        if (const auto f = sim::parse_monitor_line(e.text)) heard.insert(f->source);
    }
    const auto shown = [&](const std::string& screen) {
        int n = 0;
        for (const auto& call : heard) n += screen.find(call) != std::string::npos;
        return n;
    };
    RunningStation teko(
        dir_, {"--demo", "--com1", "sim:" + capture + ",speed=30,log=" + log, "--headless"},
        {"XDG_STATE_HOME=" + dir_.string()});
    ASSERT_TRUE(teko.ready()) << teko.errors();
    const std::string screen =
        teko.screen_where([&](const std::string& s) { return shown(s) >= 3; });
    EXPECT_EQ(teko.stop(), 0) << teko.errors();
    EXPECT_GE(shown(screen), 3) << screen;
    EXPECT_NE(slurp(log).find("?TEKO?\n"), std::string::npos) << slurp(log);
}

}  // namespace
