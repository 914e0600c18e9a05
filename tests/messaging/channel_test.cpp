// Lines to the generated stations of the simulated TNC, in the program on the
// fake clock: each station answers in its own manner, and every answer lands
// on the right line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "station/loop.h"
#include "messaging/outgoing.h"
#include "links/serial_backends.h"
#include "sim/sim_serial_port.h"
#include "sim/traffic_generator.h"
#include "support/harness.h"

namespace {

constexpr const char* kBackend = "sim:gen,seed=5,stations=20,rate=6,call=N0TKO";

// A call the generator of kBackend places on the channel that answers in `manner`.
std::string station_answering(sim::Answer manner) {
    sim::GeneratorOptions o;
    o.seed = 5;
    o.stations = 20;
    o.rate = 6;
    o.operator_call = "N0TKO";
    sim::TrafficGenerator gen(o);
    for (int i = 0; i < 400; ++i) {
        const sim::GeneratedPacket g = gen.next_packet();
        if (g.has_position && g.kind != sim::PacketKind::Object && sim::answer_of(g.name) == manner)
            return g.name;
    }
    return "";
}

// N0TKO with its TNC on the simulated channel; the fakes of the harness for the rest.
class OnTheChannel : public ::testing::Test {
  protected:
    explicit OnTheChannel(const std::string& backend = kBackend) {
        port = make_serial_port(backend, &h.clock);
        platform = std::make_unique<Platform>(
            Platform{h.display, h.keyboard, *port, h.com2, h.clock, h.speaker, h.fs(), {}});
        p = std::make_unique<Program>(*platform);
        Program& q = *p;
        q.settings.MyCall = "N0TKO    ";
        q.settings.TncPort = "COM1:";
        q.settings.TncPresent = kTrue;
        q.core.OwnKey = "N0TKO";
        q.core.ScreenName = "MAP";
        q.tables.LatestList[0] = text::pad("N0TKO     221200 z221200/TEKO 4.00 on line.", 120);
        q.tables.PositList[0] = text::pad("N0TKO     221200 z221200/4000.00N/07500.00W/", 80);
        port->open("9600,N,8,1,CS0,DS0,CD0", 2048);
        port->write("\x03MYCALL N0TKO\rECHO OFF\rUN TEKO VIA RELAY\rCONV\r");
    }
    void compose(const std::string& to, const std::string& text) {
        h.type(to + "\r" + text + "\r");
        p->core.CommandKey = "S";
        compose_message(*p);
        p->core.CommandKey.clear();
    }
    // Loop passes for `seconds` (the program reads the channel as it runs).
    void run_for(float seconds) {
        for (float t = 0; t < seconds; t += 0.25f) {
            h.clock.advance(0.25f);
            loop_pass(*p);
        }
    }
    std::string line(int slot) const { return p->messaging.OutMessages[static_cast<size_t>(slot)]; }

    Harness h;
    std::unique_ptr<SerialPort> port;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Program> p;
};

TEST_F(OnTheChannel, EveryAnswerFindsItsLine) {
    struct Case {
        sim::Answer manner;
        const char* finished;  // how the line reads when it is finished
        float unanswered;      // seconds after sending: not yet finished
        float answered;        // finished by then
    } cases[] = {
        {sim::Answer::Ack, "*ACK* ", 2.5f, 10},
        {sim::Answer::Reject, "*REJ* ", 2.5f, 10},
        {sim::Answer::Late, "*ACK* ", 28, 62},
        {sim::Answer::WrongFirst, "*ACK* ", 9.5f, 22},  // the wrong station's ack comes at 2-4 s
    };
    int slot = 0;
    for (const Case& c : cases) {
        const std::string call = station_answering(c.manner);
        ASSERT_FALSE(call.empty()) << c.finished << c.answered;
        compose(call, "are you on frequency?");
        ++slot;
        ASSERT_EQ(line(slot),
                  text::pad(call, 9) + ":are you on frequency?{" + std::to_string(slot));
        run_for(c.unanswered);
        EXPECT_FALSE(line_finished(line(slot))) << call << " after " << c.unanswered;
        run_for(c.answered - c.unanswered);
        EXPECT_EQ(text::mid(line(slot), 10, 6), c.finished) << call << " after " << c.answered;
    }
}

// The tick's transmit pass repeats the first line to a station that answers
// late, holds the second back until the first is acknowledged, and then
// sends it at once.
TEST_F(OnTheChannel, TheTickRepeatsALineUntilItsLateAckThenSendsTheNext) {
    const std::string call = station_answering(sim::Answer::Late);
    ASSERT_FALSE(call.empty());
    const std::string to = text::pad(call, 9);
    auto& tnc = dynamic_cast<SimSerialPort&>(*port).tnc();
    port->bytes_waiting();  // the TNC takes in what it was written so far
    std::size_t frames = tnc.sent_frames().size();
    compose(call, "first");
    compose("", "second");
    std::vector<float> first_sent;
    float second_sent = 0, acked = 0;
    for (float t = 0; t < 200 && second_sent == 0; t += 0.25f) {
        if (acked == 0 && line_finished(line(1))) acked = h.clock.seconds();
        for (; frames < tnc.sent_frames().size(); ++frames) {
            const std::string info = tnc.sent_frames()[frames].info;
            if (info == to + ":first{1") first_sent.push_back(h.clock.seconds());
            if (info == to + ":second{2") second_sent = h.clock.seconds();
        }
        run_for(0.25f);
    }
    ASSERT_GE(first_sent.size(), 3u) << "sent at once and repeated before the ack";
    // The tick runs every 5 seconds: each repeat comes on the first pass after it is due.
    const float periods[] = {14, 23, 36.5f};
    for (std::size_t i = 1; i < first_sent.size() && i <= 3; ++i) {
        const float gap = first_sent[i] - first_sent[i - 1];
        EXPECT_GT(gap, periods[i - 1]) << "repeat " << i;
        EXPECT_LT(gap, periods[i - 1] + 5.5f) << "repeat " << i;
    }
    ASSERT_GT(acked, 0) << "the late ack arrives";
    EXPECT_GT(second_sent, first_sent.back());
    EXPECT_GE(second_sent, acked - 0.25f);
    EXPECT_LT(second_sent, acked + 0.5f) << "released at once, not on the next tick";
    EXPECT_FLOAT_EQ(p->messaging.OutPeriod[2], 14) << "period 8, decayed by its first send";
}

// The same channel with the stations writing today's message form, and the
// operator's lines going out in it: acks both ways carry IDs of 1 to 5
// characters.
class OnTodaysChannel : public OnTheChannel {
  protected:
    OnTodaysChannel() : OnTheChannel(std::string(kBackend) + ",todays,log=" + log_path()) {
        p->packets.TranslateTodaysForms = true;
        p->messaging.TodaysMessageForm = true;
    }
    ~OnTodaysChannel() override { std::remove(log_path().c_str()); }
    static std::string log_path() {
        return (std::filesystem::temp_directory_path() /
                ("teko_todays_" + std::to_string(::getpid()) + ".log"))
            .string();
    }
    std::string sent() const {
        std::ifstream in(log_path());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(OnTodaysChannel, MessagesInTodaysFormAreAcknowledgedBothWays) {
    const std::string call = station_answering(sim::Answer::Ack);
    ASSERT_FALSE(call.empty());
    compose(call, "are you on frequency?");
    run_for(10);
    EXPECT_EQ(text::mid(line(1), 10, 6), "*ACK* ") << "the station acked our line of today's form";
    EXPECT_NE(sent().find(":" + text::pad(call, 9) + ":are you on frequency?{1\n"),
              std::string::npos)
        << sent();

    // The stations' own messages to the operator carry IDs of every length
    // from 1 to 5; each is answered ":SENDER   :ackID".
    run_for(1800);
    std::set<std::size_t> lengths;
    const std::string log = sent();
    for (std::size_t at = log.find(":ack"); at != std::string::npos;
         at = log.find(":ack", at + 1)) {
        if (at < 10 || log[at - 10] != ':') continue;  // not one of today's acks
        const std::size_t end = log.find('\n', at);
        lengths.insert(end - at - 4);
    }
    for (std::size_t n = 1; n <= 5; ++n)
        EXPECT_EQ(lengths.count(n), 1u) << "an ID of " << n << "\n" << log;
    EXPECT_GT(p->messaging.InCount, 0);
}

}  // namespace
