// End to end: the real teko on teko-tnc-sim over a pseudo-terminal, through
// the termios backend. The simulator's log holds every byte the station
// wrote (a carriage return shown as a line end, Ctrl-C as ^C) and its frames
// file every frame the station sent through it.

#include <gtest/gtest.h>

#include <cstdio>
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
const std::string kSim = std::string(TEKO_BINARY_DIR) + "/tools/tncsim/teko-tnc-sim";
const fs::path kData = fs::path(TEKO_SOURCE_DIR) / "data";

class OnTheAir : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kTeko) || !fs::exists(kSim)) GTEST_SKIP() << "binaries not built";
        dir_ = fresh_station_folder(
            "teko_onair_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A quiet channel: nothing is heard during the run.
        std::ofstream(dir_ / "quiet.cap") << "9999\tW1ABC>TEKO:much later\n";
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // The demonstration configuration with lines replaced (1-based).
    void configure(const std::vector<std::pair<int, std::string>>& changes) {
        std::istringstream in(slurp(kData / "demo" / "CFIG313.TKO"));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        for (const auto& [n, text] : changes) lines[static_cast<std::size_t>(n - 1)] = text + "\r";
        std::ofstream out(dir_ / "CFIG313.TKO", std::ios::binary);
        for (const auto& l : lines) out << l << "\n";
    }
    // Runs the station on the simulator with these keys (from 8 s, one a
    // second); true when it ended by itself (the keys quit it).
    bool run(const std::string& keys) {
        const std::string sim = kSim + " --capture '" + (dir_ / "quiet.cap").string() +
                                "' --once --log '" + (dir_ / "tnc.log").string() + "' --frames '" +
                                (dir_ / "frames.txt").string() + "' --duration 35";
        FILE* simulator = popen(sim.c_str(), "r");
        if (!simulator) return false;
        char path[256] = {};
        if (!std::fgets(path, sizeof path, simulator)) return false;
        std::string pty(path);
        while (!pty.empty() && (pty.back() == '\n' || pty.back() == '\r')) pty.pop_back();
        const std::string station = "timeout 33 " + kTeko + " --data '" + dir_.string() +
                                    "' --com1 " + pty + " --headless --keys '" + keys +
                                    "' --keys-at 8 --key-delay 1 > '" +
                                    (dir_ / "teko.out").string() + "' 2>&1";
        const int status = std::system(station.c_str());
        pclose(simulator);
        return status == 0;
    }
    std::string log() { return slurp(dir_ / "tnc.log"); }
    std::string frames() { return slurp(dir_ / "frames.txt"); }
    fs::path dir_;
};

constexpr const char* kTaprVhf =
    "\\^CSCR 0\nLFadd off\nAUTOLF off\nMCOM off\nMON ON\n"
    "Echo off\nFLow off\nPACLen 128\nMSTamp off\nMRPT ON\nHEA off\nUN TEKO via RELAY,WIDE\n"
    "DIGi on\nB E 0\nMYA RELAY\nconv\n";
// The beacon cycle with a TNC that answers: Ctrl-C, the carriage return its
// "cmd:" on a line of its own asks for, the call, D, conv, the beacon.
constexpr const char* kBeaconCycle =
    "\\^C\nMYCALL N0CALL\nD\nconv\nz\\d{6}/TEKO 4\\.00 on line\\.\n";
constexpr const char* kOwnReport = "z\\d{6}/3900\\.00N/07630\\.00W-TEKO demonstration station\n";
constexpr const char* kQuit = "\\^CB E 120\nECHO ON\nFLOW ON\nAUTOLF ON\nSCR 80\nBK ON\n";

// The first minute on the air: the beacon cycle and the own report, with the
// start-up query of the first two ticks before and after them. On a loaded
// machine the first tick may come after the beacon fell due, so the first
// query may follow the report instead of preceding the beacon.
std::string start_up() {
    return std::string("(\\?TEKO\\?\n)?") + kBeaconCycle + kOwnReport + "(\\?TEKO\\?\n){1,2}";
}

TEST_F(OnTheAir, SetUpBeaconPathChangeAndQuitOnVhf) {
    configure({});
    // Ctrl-V and the path WIDE at 8 s; then Q, Q and Enter quit.
    ASSERT_TRUE(run("{Ctrl-V}WIDE{Enter}QQ{Enter}")) << slurp(dir_ / "teko.out");
    const std::string expected =
        std::string(kTaprVhf) + start_up() + "\\^CUN \nUNPROTO TEKO VIA WIDE\nUN \nconv\n" + kQuit;
    EXPECT_TRUE(std::regex_match(log(), std::regex(expected))) << log();
    // The frames: the first query from the TNC's own call still, then from
    // MYCALL, which the beacon cycle set, to TEKO via the configured path.
    const std::string sent =
        "((NOCALL|N0CALL)>TEKO,RELAY,WIDE:\\?TEKO\\?\n)?"
        "N0CALL>TEKO,RELAY,WIDE:z\\d{6}/TEKO 4\\.00 on line\\.\n"
        "N0CALL>TEKO,RELAY,WIDE:z\\d{6}/3900\\.00N/07630\\.00W-TEKO "
        "demonstration station\n"
        "(N0CALL>TEKO,RELAY,WIDE:\\?TEKO\\?\n){1,2}";
    EXPECT_TRUE(std::regex_match(frames(), std::regex(sent))) << frames();
}

TEST_F(OnTheAir, AeaOnHfThenTheBandKey) {
    configure({{4, "-1 "}, {14, "-1 "}});
    // Backspace at 8 s goes back to VHF and sets the TNC up again.
    ASSERT_TRUE(run("{Backspace}QQ{Enter}")) << slurp(dir_ / "teko.out");
    const std::string common =
        "Echo off\nFLow off\nPACLen 128\nMSTamp off\nMRPT ON\nHEA off\nUN TEKO via RELAY,WIDE\n"
        "DIGi on\nB E 0\n";
    const std::string aea = "\\^C\\^C\\^CALFP off\nACRD 0\nALFD off\nMON 1\n" + common;
    const std::string expected = aea + "MAX 1\nAX25 off\nTXD 50\nMYA echo\nconv\n" + start_up() +
                                 aea + "MYA RELAY\nconv\n" + kQuit;
    EXPECT_TRUE(std::regex_match(log(), std::regex(expected))) << log();
}

TEST_F(OnTheAir, QuitWithoutARestoreFile) {
    configure({});
    fs::remove(dir_ / "RESTORE.TNC");
    ASSERT_TRUE(run("QQ0{Enter}")) << slurp(dir_ / "teko.out");
    const std::string expected = std::string(kTaprVhf) + start_up() + "\\^CB E 0\n";
    EXPECT_TRUE(std::regex_match(log(), std::regex(expected))) << log();
}

}  // namespace
