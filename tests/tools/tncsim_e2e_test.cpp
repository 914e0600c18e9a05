// End to end: the real teko binary with its TNC port on teko-tnc-sim over a
// pseudo-terminal, through the termios backend. Generated traffic runs for a
// few simulated minutes (accelerated); then the POSITS list (the key P) in a
// screenshot's text shadow must show the stations heard, and the simulator's
// log what the station wrote, up to its quit.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "platform/sim/capture.h"
#include "sim/traffic_generator.h"

namespace {

namespace fs = std::filesystem;

const std::string kTeko = std::string(TEKO_BINARY_DIR) + "/teko";
const std::string kSim = std::string(TEKO_BINARY_DIR) + "/tools/tncsim/teko-tnc-sim";
const fs::path kData = fs::path(TEKO_SOURCE_DIR) / "data";

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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
        dir_ = fs::temp_directory_path() /
               ("teko_e2e_" + std::to_string(std::random_device()()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        for (const char* d : {"BAKS", "HSTS", "LOGS"}) fs::create_directories(dir_ / d);
        // The demonstration configuration: N0CALL near 39N 76.5W, its TNC on COM1:.
        fs::copy_file(kData / "demo" / "CFIG313.TKO", dir_ / "CFIG313.TKO");
        fs::copy_file(kData / "demo" / "RESTORE.TNC", dir_ / "RESTORE.TNC");
        // The bundled maps, or the map tests' small set where there are none.
        const fs::path maps = fs::exists(kData / "MAPLIST.tko")
                                  ? kData
                                  : fs::path(TEKO_SOURCE_DIR) / "tests" / "map" / "fixtures";
        fs::create_symlink(maps / "MAPLIST.tko", dir_ / "MAPLIST.tko");
        fs::create_directory_symlink(maps / "MAPS", dir_ / "MAPS");
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(TncSimEndToEnd, GeneratedTrafficReachesTheTablesAndTheStationReachesTheTnc) {
    // The script of the run, in seconds from its start: generated traffic
    // from 0 (four minutes' worth by 12 s), P at 8 shows the POSITS list, a
    // screenshot (SIGUSR1) at 10.5, then Q, Q and Enter quit: the TNC's own
    // beacon is left on and RESTORE.TNC is played back to it.
    constexpr int kSpeed = 20;
    constexpr double kShotAt = 10.5;
    const std::string shot_at = "10.5";
    sim::GeneratorOptions o;
    o.seed = 4;
    o.stations = 30;
    o.rate = 60;
    const std::string log = (dir_ / "tnc.log").string();
    const std::string sim_command = kSim +
                                    " --generator --seed 4 --stations 30 --rate 60 --speed " +
                                    std::to_string(kSpeed) + " --log '" + log + "' --duration 26";
    FILE* simulator = popen(sim_command.c_str(), "r");
    ASSERT_NE(simulator, nullptr);
    char path[256] = {};
    ASSERT_NE(std::fgets(path, sizeof path, simulator), nullptr)
        << "the simulator names its terminal";
    std::string pty(path);
    while (!pty.empty() && (pty.back() == '\n' || pty.back() == '\r')) pty.pop_back();
    ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u) << pty;

    // The station in the background, its screenshot asked for by its process
    // id; a watchdog ends it should the quit keys not.
    const std::string out = (dir_ / "teko.out").string();
    const std::string script =
        kTeko + " --data '" + dir_.string() + "' --com1 " + pty +
        " --headless --keys 'PQQ{Enter}' --keys-at 8 --key-delay 4 > '" + out +
        "' 2>&1 & pid=$!; (sleep 60; kill $pid) >/dev/null 2>&1 & dog=$!; sleep " + shot_at +
        "; kill -USR1 $pid; wait $pid; rc=$?; kill $dog; exit $rc";
    const int status = std::system(script.c_str());
    pclose(simulator);
    ASSERT_EQ(status, 0) << slurp(out);

    // The stations the generator placed on the channel by the screenshot.
    sim::TrafficGenerator gen(o);
    std::set<std::string> placed;
    for (auto p = gen.next_packet(); p.time < kShotAt * kSpeed; p = gen.next_packet()) {
        if (p.has_position) placed.insert(p.name);
    }
    // The POSITS list: a page of records, each line starting with the call.
    std::string screen;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("teko-", 0) == 0 && entry.path().extension() == ".txt") {
            screen = slurp(entry.path());
        }
    }
    ASSERT_NE(screen.find("POSITIONS!"), std::string::npos) << screen << slurp(out);
    int listed = 0;
    for (const auto& name : placed) {
        listed +=
            screen.find("\n" + name + std::string(10 - name.size(), ' ')) != std::string::npos;
    }
    EXPECT_GE(listed, 12) << screen;
    EXPECT_NE(screen.find("Pg 1 of "), std::string::npos) << "more than a page of stations\n"
                                                          << screen;

    // What the station wrote arrived at the simulator: its start-up queries,
    // and at quit the beacon command and RESTORE.TNC without its title line.
    const std::string written = slurp(log);
    EXPECT_NE(written.find("?TEKO?\n"), std::string::npos) << written;
    EXPECT_NE(written.find("^CB E 120\nECHO ON\nFLOW ON\nAUTOLF ON\nSCR 80\nBK ON\n"),
              std::string::npos)
        << written;
    EXPECT_EQ(written.find("TNC settings played back"), std::string::npos) << written;
}

// The embedded default: --demo starts on the demonstration configuration with
// the simulated TNC in the program, replaying the recorded traffic (here
// faster, and logged).
TEST_F(TncSimEndToEnd, TheDemoRunsOnTheRecordedTraffic) {
    const std::string capture = (kData / "demo" / "traffic.cap").string();
    const std::string log = (dir_ / "demo.log").string();
    const std::string shot = (dir_ / "demo.png").string();
    // The demonstration's run copy goes into the test's own folder.
    const std::string station = "XDG_STATE_HOME='" + dir_.string() + "' timeout 60 " + kTeko +
                                " --demo --com1 'sim:" + capture + ",speed=30,log=" + log +
                                "' --headless --screenshot '" + shot + "' --after 4 > '" +
                                (dir_ / "teko.out").string() + "' 2>&1";
    ASSERT_EQ(std::system(station.c_str()), 0) << slurp(dir_ / "teko.out");
    const std::string screen = slurp(dir_ / "demo.txt");
    std::vector<sim::CaptureEntry> entries;
    std::string error;
    ASSERT_TRUE(sim::load_capture_file(capture, entries, error)) << error;
    std::set<std::string> heard;
    for (const auto& e : entries) {
        if (e.time > 60) break;
        if (const auto f = sim::parse_monitor_line(e.text)) heard.insert(f->source);
    }
    int on_screen = 0;
    for (const auto& call : heard) on_screen += screen.find(call) != std::string::npos;
    EXPECT_GE(on_screen, 3) << screen;
    EXPECT_NE(slurp(log).find("?TEKO?\n"), std::string::npos) << slurp(log);
}

}  // namespace
