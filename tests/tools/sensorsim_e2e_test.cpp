// End to end: the real teko binary with its sensor port on teko-sensor-sim
// over a pseudo-terminal, through the termios backend: the weather station's
// lines must reach row 1 of the screen as a weather report.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kTeko = std::string(TEKO_BINARY_DIR) + "/teko";
const std::string kSim = std::string(TEKO_BINARY_DIR) + "/tools/sensorsim/teko-sensor-sim";
const fs::path kData = fs::path(TEKO_SOURCE_DIR) / "data";

// The demonstration configuration with a sensor on COM2: (lines 15, 16, 19, 20, 22).
void write_config(const fs::path& to, bool weather) {
    std::istringstream in(slurp(kData / "demo" / "CFIG313.TKO"));
    std::ofstream out(to);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (n == 16) line = "COM2:";
        if (n == 15 && !weather) line = "-1 ";
        if (n == 19 && weather) line = "-1 ";
        if (n == 22) line = " 5 ";
        out << line << "\n";
    }
}

class SensorSimEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kTeko) || !fs::exists(kSim)) GTEST_SKIP() << "binaries not built";
        dir_ = fresh_station_folder(
            "teko_sensor_e2e_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        // The device removes its link as it ends, which may race with this.
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }

    // Starts the device on a pseudo-terminal (linked as dir/pty) and returns its path.
    std::string start_device(const std::string& device) {
        const std::string link = (dir_ / "pty").string();
        std::system((kSim + " " + device + " --link '" + link + "' --duration 90 > '" +
                     (dir_ / "sim.out").string() + "' 2>&1 & echo $! > '" +
                     (dir_ / "sim.pid").string() + "'")
                        .c_str());
        for (int i = 0; i < 400 && !fs::exists(link); ++i) std::system("sleep 0.05");
        return fs::exists(link) ? link : slurp(dir_ / "sim.out");
    }
    // Stops the device and waits (at most 10 seconds) until it has gone,
    // its link with it.
    void stop_device() {
        const std::string pid = "$(cat '" + (dir_ / "sim.pid").string() + "')";
        std::system(("kill " + pid + " 2>/dev/null; for i in $(seq 200); do kill -0 " + pid +
                     " 2>/dev/null || break; sleep 0.05; done")
                        .c_str());
    }

    // Runs the station on that terminal until the screenshot shows `wanted`
    // (a screenshot is asked for every 2 seconds, for at most 40 seconds).
    std::string run_until(const std::string& pty, const std::string& wanted) {
        const std::string out = (dir_ / "teko.out").string();
        const std::string script =
            kTeko + " --data '" + dir_.string() + "' --com2 " + pty + " --headless > '" + out +
            "' 2>&1 & pid=$!; for i in $(seq 20); do sleep 2; kill -USR1 $pid; sleep 0.3; "
            "if grep -qs '" +
            wanted + "' '" + dir_.string() +
            "'/teko-*.txt; then break; fi; "
            "done; kill $pid; wait $pid";
        std::system(script.c_str());
        std::string last;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("teko-", 0) == 0 && entry.path().extension() == ".txt") {
                const std::string screen = slurp(entry.path());
                if (screen.find(wanted) != std::string::npos) return screen;
                last = screen;
            }
        }
        return last + slurp(out);
    }

    fs::path dir_;
};

TEST_F(SensorSimEndToEnd, AWeatherStationOnAPseudoTerminalReachesTheWeatherDisplay) {
    write_config(dir_ / "CFIG313.TKO", true);
    const std::string pty = start_device("sim-wx");
    ASSERT_EQ(pty, (dir_ / "pty").string()) << pty;
    const std::string screen = run_until(pty, " MPH ");
    stop_device();
    // Row 1: the call, then direction:speed MPH temperature.
    EXPECT_TRUE(std::regex_search(screen, std::regex(" N0CALL   [0-9]{3}:[0-9]{2} MPH [-0-9]{3}")))
        << screen;
}

}  // namespace
