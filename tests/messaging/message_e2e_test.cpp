// End to end: the real teko binary with its TNC port on teko-tnc-sim over a
// pseudo-terminal. The operator types a line to a generated station with the
// keys; the station acknowledges it, and the screenshot's text shows the line
// finished in the message window.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "sim/traffic_generator.h"
#include "support/running_station.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kTeko = std::string(TEKO_BINARY_DIR) + "/teko";
const std::string kSim = std::string(TEKO_BINARY_DIR) + "/tools/tncsim/teko-tnc-sim";
const fs::path kData = fs::path(TEKO_SOURCE_DIR) / "data";

// A station of the generator with this seed that acknowledges at once.
std::string prompt_station(std::uint64_t seed) {
    sim::GeneratorOptions o;
    o.seed = seed;
    o.stations = 20;
    o.rate = 6;
    sim::TrafficGenerator gen(o);
    for (int i = 0; i < 400; ++i) {
        const sim::GeneratedPacket g = gen.next_packet();
        if (g.has_position && g.kind != sim::PacketKind::Object &&
            sim::answer_of(g.name) == sim::Answer::Ack) {
            return g.name;
        }
    }
    return "";
}

TEST(MessageEndToEnd, ALineTypedIsSentAndItsAckShowsItFinished) {
    if (!fs::exists(kTeko) || !fs::exists(kSim)) GTEST_SKIP() << "binaries not built";
    const fs::path dir =
        fs::temp_directory_path() / ("teko_msg_e2e_" + std::to_string(std::random_device()()));
    fs::remove_all(dir);
    for (const char* d : {"BAKS", "HSTS", "LOGS"}) fs::create_directories(dir / d);
    // The demonstration station under the call a TNC has before it is set up,
    // so that the generated stations' acks are addressed to it either way.
    std::string config = slurp(kData / "demo" / "CFIG313.TKO");
    ASSERT_EQ(config.rfind("N0CALL", 0), 0u);
    config.replace(0, 6, "NOCALL");
    std::ofstream(dir / "CFIG313.TKO", std::ios::binary) << config;
    fs::copy_file(kData / "demo" / "RESTORE.TNC", dir / "RESTORE.TNC");
    fs::create_symlink(kData / "MAPLIST.tko", dir / "MAPLIST.tko");
    fs::create_directory_symlink(kData / "MAPS", dir / "MAPS");

    const std::string call = prompt_station(7);
    ASSERT_FALSE(call.empty());
    const std::string log = (dir / "tnc.log").string();
    // The shell gives way to the simulator and names it, so that it can be
    // stopped as soon as the station is done.
    FILE* simulator = popen(
        ("echo $$; exec " + kSim +
         " --generator --seed 7 --stations 20 --rate 6 --speed 2 --log '" + log + "' --duration 40")
            .c_str(),
        "r");
    ASSERT_NE(simulator, nullptr);
    char pid_text[32] = {}, path[256] = {};
    ASSERT_NE(std::fgets(pid_text, sizeof pid_text, simulator), nullptr);
    ASSERT_NE(std::fgets(path, sizeof path, simulator), nullptr) << "the simulator names its pty";
    const pid_t simulator_pid = static_cast<pid_t>(std::atol(pid_text));
    std::string pty(path);
    while (!pty.empty() && (pty.back() == '\n' || pty.back() == '\r')) pty.pop_back();

    // S, the addressee, the text; the screenshot once the ack has had time to come.
    const std::string shot = (dir / "msg.png").string();
    const std::string out = (dir / "teko.out").string();
    const std::string station = "timeout 60 " + kTeko + " --data '" + dir.string() + "' --com1 " +
                                pty + " --headless --keys 'S" + call +
                                "{Enter}see you on 146.52{Enter}' --keys-at 5 --key-delay 0.1" +
                                " --screenshot '" + shot + "' --after 16 > '" + out + "' 2>&1";
    const int status = std::system(station.c_str());
    if (simulator_pid > 0) kill(simulator_pid, SIGTERM);
    pclose(simulator);
    ASSERT_EQ(status, 0) << slurp(out);

    const std::string screen = slurp(dir / "msg.txt");
    const std::string padded = call + std::string(9 - call.size(), ' ');
    // Sent, acknowledged, and shown finished: the colon and the text's first five
    // characters make way for "*ACK* ".
    EXPECT_NE(slurp(log).find(padded + ":see you on 146.52{1"), std::string::npos) << slurp(log);
    EXPECT_NE(screen.find("To " + padded + "*ACK* ou on 146.52"), std::string::npos) << screen;
    fs::remove_all(dir);
}

}  // namespace

// --todays-messages as the program is started with it: the operator's line
// goes out with the colon today's decoders read a message by.
TEST(MessageEndToEnd, TodaysMessagesFromTheCommandLineSendTheLeadingColon) {
    if (!fs::exists(kTeko)) GTEST_SKIP() << "binary not built";
    const fs::path dir = fresh_station_folder("teko_msg_todays_", "e2e");
    fs::copy_file(kData / "demo" / "CFIG313.TKO", dir / "CFIG313.TKO");
    std::ofstream(dir / "quiet.cap") << "9999\tW1ABC>TEKO:much later\n";
    const fs::path log = dir / "tnc.log";
    RunningStation station(
        dir, {"--data", dir.string(), "--com1",
              "sim:" + (dir / "quiet.cap").string() + ",once,log=" + log.string(),
              "--todays-messages", "--headless", "--keys", "SW3ABC{Enter}Hello{Enter}", "--keys-at",
              "3", "--key-delay", "0.1"});
    EXPECT_TRUE(wait_until([&] { return slurp(log).find("Hello{1") != std::string::npos; }))
        << slurp(log);
    EXPECT_NE(slurp(log).find("\n:W3ABC    :Hello{1\n"), std::string::npos) << slurp(log);
    station.stop();
    fs::remove_all(dir);
}
