// Messages heard: acknowledged, kept, counted as duplicates, refused when full.
#include <vector>

#include "packets/intake_fixture.h"

namespace {

using Messages = IntakeTest;

// The addressee fills nine columns between the colons, and the number after "{" is the one the ack
// must bring back: 7 gives "N3ABC    :ack7".
constexpr const char* kMessage = "N3ABC>TEKO,RELAY*:N0TKO    :Hello there{7";

TEST_F(Messages, AMessageForThisStationIsAcknowledgedWithItsNumber) {
    EXPECT_EQ(hear(kMessage), "Msg:");
    EXPECT_EQ(h.com1.take_written(), "N3ABC    :ack7\r");
    EXPECT_EQ(p.messaging.InCount, 1);
    // The record begins with the sender, not the addressee; the "{7" stays with the text.
    EXPECT_EQ(p.messaging.InMessages[1], "N3ABC    :Hello there{7");
    ASSERT_EQ(h.speaker.tones.size(), 2u) << "the message window's beep, then the new message";
    EXPECT_EQ(h.speaker.tones[0].frequency, 800);
    EXPECT_EQ(h.speaker.tones[1].frequency, 1000);
    EXPECT_EQ(p.tables.LogPosition, 1);
    // The log entry keeps the first ten characters of the text, "Hello ther".
    EXPECT_EQ(text::rtrim(p.tables.AllBeaconList[1]), "N3ABC     :Hello ther");
    EXPECT_EQ(latest_of("N3ABC"), "N3ABC     221200 NEW") << "a message is no beacon";
}

TEST_F(Messages, AddresseesAreReadUpToTheirFirstBlank) {
    struct Case {
        const char* line;
        const char* written;
    } cases[] = {
        {"N3ABC>TEKO:N0TKO    :no number", "N3ABC    :ack\r"},
        {"N3ABC>TEKO:n0tko    :lower case{3", "N3ABC    :ack3\r"},
        {"N3ABC>TEKO:N0TKO-1  :another station{3", ""},
        {"N3ABC>TEKO:N0TKOXXXX:nine characters{3", ""},
        {"N3ABC>TEKO:W1XYZ    :somebody else{3", ""},
    };
    // Only the first two lines are for N0TKO: case does not count, and a missing number gives a
    // bare "ack". "N0TKO-1" and the nine characters without a blank are other calls. The tag is
    // "Msg:" for all five.
    for (const auto& c : cases) {
        TestStation s;
        s.hear(c.line);
        EXPECT_EQ(s.h.com1.take_written(), c.written) << c.line;
        EXPECT_EQ(s.p.packets.StatusTag, "Msg:") << c.line;
    }
}

TEST_F(Messages, ADuplicateIsAcknowledgedAgainAndCounted) {
    hear(kMessage);
    h.com1.take_written();
    // The path differs from the first copy, WIDE for RELAY, so the header plays no part in finding
    // a duplicate.
    const std::string tag = hear("N3ABC>TEKO,WIDE*:N0TKO    :Hello there{7");
    EXPECT_EQ(tag, "DUPE[1] N3ABC>TEKO,WIDE*:N0TKO    :Hello there{7");
    // It is acknowledged again because the sender may have missed the first ack; otherwise it
    // would go on repeating.
    EXPECT_EQ(h.com1.take_written(), "N3ABC    :ack7\r");
    EXPECT_EQ(p.messaging.InCount, 1);
    EXPECT_EQ(p.messaging.InDupes[1], 1);
    EXPECT_EQ(h.speaker.tones.size(), 2u) << "only a new message sounds (and draws the window)";
    EXPECT_EQ(p.tables.LogPosition, 1);
}

TEST_F(Messages, TheFifthDuplicateWarnsAboutTheAckRoute) {
    hear(kMessage);
    // The message itself is not a duplicate, so after these four copies InDupes stands at 4 and
    // row 24 must still be blank.
    for (int copy = 1; copy <= 4; ++copy) hear(kMessage);
    EXPECT_EQ(text::left(h.row(24), 12), std::string(12, ' '));
    EXPECT_EQ(p.messaging.InDupes[1], 4);
    hear(kMessage);
    EXPECT_EQ(h.row(24),
              "Your ACKS to N3ABC    may not be routed correctly.  Check your outgoing VIA path");
    ASSERT_EQ(h.speaker.tones.size(), 4u);  // the window's beep and the new message first
    EXPECT_EQ(h.speaker.tones[2].frequency, 500);
    EXPECT_EQ(h.speaker.tones[3].frequency, 500);
    EXPECT_EQ(text::left(h.row(25), 8), "DUPE[5] ");
}

TEST_F(Messages, AFullWindowRejects) {
    // Sent and received messages count together: 2 + 20 refuses the message, while 1 + 20 further
    // down still takes it, with InCount at 20 both times.
    p.messaging.OutCount = 2;
    p.messaging.InCount = 20;
    hear(kMessage);
    EXPECT_EQ(h.com1.take_written(), "N3ABC    :rej7\r");
    EXPECT_EQ(p.messaging.InCount, 20);
    EXPECT_EQ(h.speaker.tones.size(), 1u);
    p.messaging.OutCount = 1;
    // The refused copy was not kept, so the same line now counts as a new message and not as a
    // duplicate.
    hear(kMessage);
    EXPECT_EQ(h.com1.take_written(), "N3ABC    :ack7\r");
    EXPECT_EQ(p.messaging.InCount, 21);
}

TEST_F(Messages, NothingIsSentWhileTransmittingIsOff) {
    // Only the ack is held back; the message is still kept.
    h.settings().TransmitEnabled = kFalse;
    hear(kMessage);
    EXPECT_EQ(h.com1.take_written(), "");
    EXPECT_EQ(p.messaging.InCount, 1);
}

TEST_F(Messages, AcksAreNotKeptAsMessages) {
    // Neither "ack" nor "REJ", in either case, may be kept or answered: an ack for an ack could go
    // back and forth without end.
    hear("N3ABC>TEKO:N0TKO    :ack3");
    hear("N3ABC>TEKO:N0TKO    :REJ4");
    EXPECT_EQ(p.messaging.InCount, 0);
    EXPECT_EQ(h.com1.take_written(), "");
}

TEST_F(Messages, AQueryAddressedHereIsAnsweredWithinTenSeconds) {
    h.clock.set(2026, 12, 22, 2000);
    p.transmit.BeaconNextSend = p.transmit.ReportNextSend = 9000;
    hear("N3ABC>TEKO:N0TKO    :?TEKO?{2");
    // 2000 + 10, one fixed time, where a query sent to all gets a range. The query is also
    // acknowledged like any numbered message, with its 2.
    EXPECT_EQ(p.transmit.BeaconNextSend, 2010);
    EXPECT_EQ(p.transmit.ReportNextSend, 2010);
    EXPECT_EQ(h.com1.take_written(), "N3ABC    :ack2\r");
}

}  // namespace

// Whatever a stranger puts after "{", the answer reaches the TNC as one line
// of printable text and its carriage return: a Ctrl-C there would put the TNC
// into command mode, a carriage return would end the line early.
TEST_F(Messages, NoControlCharacterAfterTheBraceReachesTheTnc) {
    std::vector<int> controls;
    for (int c = 0; c < 32; ++c) controls.push_back(c);
    controls.push_back(127);
    for (const bool todays : {false, true}) {
        for (const int c : controls) {
            TestStation s;
            s.p.packets.TranslateTodaysForms = todays;
            std::string line = "N3ABC>TEKO:";
            line += todays ? ":N0TKO    :hi{" : "N0TKO    :hi{";
            line += static_cast<char>(c);
            s.hear(line);
            const std::string written = s.h.com1.take_written();
            const std::string where = std::string(todays ? "today's form" : "classic form") +
                                      ", control " + std::to_string(c);
            // Today's stations acknowledge only a message with an ID: a
            // control character is none, so such a message may go unanswered.
            if (todays && written.empty()) continue;
            ASSERT_FALSE(written.empty()) << where;
            EXPECT_TRUE(written.starts_with(todays ? ":N3ABC    :" : "N3ABC    :")) << where;
            EXPECT_EQ(written.back(), '\r') << where;
            for (std::size_t i = 0; i + 1 < written.size(); ++i) {
                const auto u = static_cast<unsigned char>(written[i]);
                EXPECT_TRUE(u >= 32 && u != 127) << where << ": byte " << int(u) << " at " << i;
            }
        }
    }
}
