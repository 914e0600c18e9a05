// End to end: the real teko binary with its TNC on teko-tnc-sim over a
// pseudo-terminal and its gateway on teko-relay-sim, the relay network's
// stand-in. The lines that reach the server and the frames the simulated TNC
// sends are read back from the simulators' logs.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <memory>
#include <vector>

#include "support/running_station.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// Runs the station binary between two simulator processes and judges it by what their logs hold.
// Each test writes timed capture files, starts the relay simulator to learn its port and the TNC
// simulator to learn its pty, and only then starts the station, whose arguments need both.
// Background owns a simulator process and hands over the lines it prints, while lines_of and holds
// cut the logs into whole lines for comparison. The first test follows packets in both directions;
// the second ends the relay and starts another on the same port.
const std::string kTncSim = std::string(TEKO_BINARY_DIR) + "/tools/tncsim/teko-tnc-sim";
const std::string kRelaySim = std::string(TEKO_BINARY_DIR) + "/tools/relaysim/teko-relay-sim";

// A program in the background, started through a shell that names it and
// then gives way to it; the first lines it prints are read.
class Background {
  public:
    // popen gives no process id, so the shell prints its own with $$, and exec then runs the
    // program in that same process. The constructor takes this first line itself, so line() starts
    // with the program's own output.
    explicit Background(const std::string& command)
        : pipe_(popen(("echo $$; exec " + command).c_str(), "r")) {
        char pid_text[32] = {};
        if (pipe_ && std::fgets(pid_text, sizeof pid_text, pipe_))
            pid_ = static_cast<pid_t>(std::atol(pid_text));
    }
    // The signal comes before pclose, which waits for the process to end and would otherwise sit
    // out the simulator's --duration. Only a positive id is signalled, because kill takes 0 and -1
    // to mean many processes.
    ~Background() {
        if (pid_ > 0) kill(pid_, SIGTERM);
        if (pipe_) pclose(pipe_);
    }
    // A copy would signal the same process and close the same pipe a second time.
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    std::string line() {
        char text[256] = {};
        if (!pipe_ || !std::fgets(text, sizeof text, pipe_)) return "";
        std::string s(text);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }

  private:
    FILE* pipe_ = nullptr;
    pid_t pid_ = -1;
};

// CR and LF each end a line and empty lines are dropped, so CR LF counts as one break. Text after
// the last line end is kept, which in a log still being written may be half a line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            if (!line.empty()) out.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

bool holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(GatewayEndToEnd, TheServerGetsWhatTheRulesPassAndNearbyStationsGetTheirMessages) {
    if (!fs::exists(kTncSim) || !fs::exists(kRelaySim)) GTEST_SKIP() << "binaries not built";
    const fs::path dir = fresh_station_folder("teko_gateway", "e2e");
    const fs::path data = fs::path(TEKO_SOURCE_DIR) / "data";
    fs::copy_file(data / "demo" / "CFIG313.TKO", dir / "CFIG313.TKO");
    // rfind at position 0 tests for a prefix. The expected lines below name N0CALL as the gateway,
    // so the copied configuration must begin with that call.
    ASSERT_EQ(slurp(dir / "CFIG313.TKO").rfind("N0CALL", 0), 0u);

    // On the air, from 3 s on: what the station hears.
    std::ofstream(dir / "air.cap")
        << "3.0\tW1ABC>APZ001,WIDE1-1*,WIDE2-1:!3903.50N/07630.25W-through a digipeater\n"
           "3.2\tK3XY>TEKO:>a status\n"
           "3.4\tK1GATE>TEKO,WIDE1-1*:}W2XYZ>APZ001,TCPIP,K1GATE*:>from the network\n"
           "3.6\tK1DIGI>TEKO:}W2ABC>APZ001,WIDE1-1*:>third party from the air\n"
           "3.8\tW5NO>APZ001,NOGATE:>not for the network\n"
           "4.0\tW5RF>APZ001,RFONLY:>radio only\n"
           "4.2\tW6Q>APZ001:?IGATE?\n"
           "4.4\tN0CALL>TEKO,WIDE1-1*:>this station heard back\n"
           "4.6\tW1ABC>APZ001,K3DIGI*:!3903.50N/07630.25W-through a digipeater\n";
    // From the network, once the station is surely on the air.
    std::ofstream(dir / "net.cap")
        << "14.0\tW9NET>APZ001,TCPIP*,qAC,T2SRV:!3910.00N/07700.00W-where I am\n"
           "14.5\tW9NET>APZ001,TCPIP*,qAC,T2SRV::W1ABC    :hello from the net{1\n"
           "15.0\tW9NET>APZ001,TCPIP*,qAC,T2SRV::W7NEVER  :never heard{2\n"
           "15.5\tW9NET>APZ001,TCPIP*,qAC,T2SRV::N0CALL   :to the gateway{3\n";

    const std::string relay_log = (dir / "relay.log").string();
    Background relay(kRelaySim + " --capture '" + (dir / "net.cap").string() +
                     "' --once --port 0 --keepalive 5 --log '" + relay_log + "' --duration 90");
    std::string listening = relay.line();
    // The port is the last word printed. Without a blank in the line, npos + 1 wraps to 0, so
    // substr does not throw and the assertion below reports the line.
    const std::string port = listening.substr(listening.rfind(' ') + 1);
    ASSERT_NE(listening.find("listening on"), std::string::npos) << listening;

    const std::string tnc_log = (dir / "tnc.log").string();
    Background tnc(kTncSim + " --capture '" + (dir / "air.cap").string() + "' --once --log '" +
                   tnc_log + "' --duration 90");
    const std::string pty = tnc.line();
    ASSERT_FALSE(pty.empty()) << "the simulator names its pty";

    RunningStation station(dir, {"--data", dir.string(), "--com1", pty, "--headless", "--gateway",
                                 "net:127.0.0.1:" + port + ",pass=13023"});
    ASSERT_TRUE(station.ready());
    // From "W9NET>APZ001,TCPIP*,qAC,T2SRV:" the path keeps only TCPIP, without its mark, and the
    // gateway adds its own call with one.
    const std::string down = "}W9NET>APZ001,TCPIP,N0CALL*::W1ABC    :hello from the net{1";
    const std::string position = "}W9NET>APZ001,TCPIP,N0CALL*:!3910.00N/07700.00W-where I am";
    // Both lines are awaited because they are separate transmissions, and the log may show one
    // before the other.
    EXPECT_TRUE(wait_until([&] {
        const auto sent = lines_of(slurp(tnc_log));
        return holds(sent, down) && holds(sent, position);
    })) << slurp(tnc_log);

    const std::vector<std::string> up = lines_of(slurp(relay_log));
    std::vector<std::string> gated;
    // The gateway puts qAR before its call in what it passes up, so this leaves out the login and
    // other lines in the log.
    for (const std::string& line : up)
        if (line.find(",qAR,") != std::string::npos) gated.push_back(line);
    // Three of the nine frames go up, in the order heard. K1DIGI's goes as its inner packet; the
    // last frame repeats the first by another path and counts as a duplicate.
    EXPECT_EQ(gated, (std::vector<std::string>{
                         "W1ABC>APZ001,WIDE1-1*,WIDE2-1,qAR,N0CALL:!3903.50N/07630.25W-through a "
                         "digipeater",
                         "K3XY>TEKO,qAR,N0CALL:>a status",
                         "W2ABC>APZ001,WIDE1-1*,qAR,N0CALL:>third party from the air"}))
        << slurp(relay_log);
    const std::vector<std::string> sent = lines_of(slurp(tnc_log));
    // W7NEVER is not among the stations in air.cap, and N0CALL is the gateway itself, so neither
    // message belongs on the air.
    for (const std::string& line : sent) {
        EXPECT_EQ(line.find("never heard"), std::string::npos) << line;
        EXPECT_EQ(line.find("to the gateway"), std::string::npos) << line;
    }
    // This station's own packet down, heard back through a digipeater, is not passed up.
    EXPECT_EQ(slurp(relay_log).find("}W9NET"), std::string::npos);
    EXPECT_EQ(station.stop(), 0) << station.errors();
    fs::remove_all(dir);
}

TEST(GatewayEndToEnd, AServerThatGoesAwayGetsTheLoginAgainAndNothingLateOrTwice) {
    if (!fs::exists(kTncSim) || !fs::exists(kRelaySim)) GTEST_SKIP() << "binaries not built";
    const fs::path dir = fresh_station_folder("teko_gateway", "reconnect");
    fs::copy_file(fs::path(TEKO_SOURCE_DIR) / "data" / "demo" / "CFIG313.TKO", dir / "CFIG313.TKO");
    // The four late packets differ in text, so none is a duplicate of another, and whenever the
    // station reconnects one is likely still to come.
    std::ofstream(dir / "air.cap") << "3.0\tW1ABC>APZ001:>before\n"
                                      "20.0\tW2ABC>APZ001:>while the server is away\n"
                                      "40.0\tW3ABC>APZ001:>after 1\n"
                                      "50.0\tW3ABC>APZ001:>after 2\n"
                                      "60.0\tW3ABC>APZ001:>after 3\n"
                                      "70.0\tW3ABC>APZ001:>after 4\n";
    // At 1000 s this line lies far beyond the 90 s the simulators run, so nothing comes down from
    // the network.
    std::ofstream(dir / "net.cap") << "1000\tW9NET>APZ001,TCPIP*:>nothing\n";
    const std::string first_log = (dir / "first.log").string();
    const std::string second_log = (dir / "second.log").string();
    // Held by pointer so that the test can end this server midway, before the scope closes.
    auto first = std::make_unique<Background>(
        kRelaySim + " --capture '" + (dir / "net.cap").string() + "' --port 0 --log '" +
        first_log + "' --duration 90");
    const std::string listening = first->line();
    const std::string port = listening.substr(listening.rfind(' ') + 1);
    ASSERT_NE(listening.find("listening on"), std::string::npos) << listening;
    const std::string tnc_log = (dir / "tnc.log").string();
    Background tnc(kTncSim + " --capture '" + (dir / "air.cap").string() + "' --once --log '" +
                   tnc_log + "' --duration 90");
    const std::string pty = tnc.line();
    ASSERT_FALSE(pty.empty());
    RunningStation station(dir, {"--data", dir.string(), "--com1", pty, "--headless", "--gateway",
                                 "net:127.0.0.1:" + port + ",pass=13023"});
    ASSERT_TRUE(station.ready());
    // Shows that the first connection passes packets before it is cut.
    ASSERT_TRUE(wait_until([&] { return slurp(first_log).find(">before") != std::string::npos; }))
        << slurp(first_log);
    first.reset();  // the server goes away
    // It comes back once the station has heard a packet while it was away.
    ASSERT_NE(station.screen_showing("W2ABC").find("W2ABC"), std::string::npos);
    // The same port is used again because the station was given its server address only once, at
    // the start.
    Background second(kRelaySim + " --capture '" + (dir / "net.cap").string() + "' --port " +
                      port + " --log '" + second_log + "' --duration 90");
    ASSERT_NE(second.line().find("listening on"), std::string::npos);
    ASSERT_TRUE(wait_until([&] { return slurp(second_log).find(">after") != std::string::npos; },
                           std::chrono::seconds(90)))
        << slurp(second_log);
    const std::string again = slurp(second_log);
    EXPECT_EQ(again.rfind("user N0CALL pass ***** vers TEKO", 0), 0u) << again;
    EXPECT_EQ(again.find("W2ABC"), std::string::npos) << "heard while away: not sent late";
    // Counted over both logs, so a packet sent again after the reconnect would show as 2.
    EXPECT_EQ(count_of(slurp(first_log) + again, "W1ABC>"), 1);
    EXPECT_EQ(station.stop(), 0) << station.errors();
    fs::remove_all(dir);
}

}  // namespace
