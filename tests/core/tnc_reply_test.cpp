/*
 * Feeds bytes to a fake serial port and checks how read_tnc_reply cuts them into lines. Bytes come
 * from TncPending first and then from the port; a carriage return ends the line, and without one
 * the time limit does. What follows the carriage return stays in TncPending for the next call, so
 * successive reads in a test depend on each other.
 */
#include "core/tnc_reply.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/harness.h"

namespace {

// Opens COM1 by hand, since these tests never go through start_up.
class TncReply : public ::testing::Test {
  protected:
    void SetUp() override {
        h.settings().TncPresent = kTrue;
        h.settings().TncPort = "COM1:";
        h.com1.open("9600,N,8,1,CS0,DS0,CD0", 2048);
    }
    Harness h;
};

TEST_F(TncReply, ReturnsTheTextBeforeACarriageReturnAndKeepsTheRest) {
    h.tnc_sends("cmd:\r\nMYCALL was N0CALL\r\npart");
    const float start = h.now();
    EXPECT_EQ(read_tnc_reply(h.program(), kLongReply), "cmd:");
    EXPECT_EQ(h.now(), start) << "a line already there is returned without waiting";
    EXPECT_EQ(read_tnc_reply(h.program(), kLongReply), "MYCALL was N0CALL") << "line feed dropped";
    // The line feed after a carriage return stays at the front of the pending bytes and is dropped
    // when the next line is returned.
    EXPECT_EQ(h.core().TncPending, "\npart");
}

TEST_F(TncReply, TimeoutReturnsTheWholeBufferWithoutLeadingControls) {
    h.tnc_sends("\n\x01 partial");
    const float start = h.now();
    // The line feed and the \x01 are stripped, but the blank is not a control character and stays.
    EXPECT_EQ(read_tnc_reply(h.program(), kShortReply), " partial");
    EXPECT_NEAR(h.now() - start, 1.0f, 0.05f);
    EXPECT_EQ(h.core().TncPending, "");
    // The long form waits four seconds for nothing.
    const float again = h.now();
    EXPECT_EQ(read_tnc_reply(h.program(), kLongReply), "");
    EXPECT_NEAR(h.now() - again, 4.0f, 0.05f);
}

TEST_F(TncReply, PendingBytesSurviveBetweenCalls) {
    h.core().TncPending = "N0CALL>TEKO:he";
    h.tnc_sends("llo\rnext");
    EXPECT_EQ(read_tnc_reply(h.program(), kShortReply), "N0CALL>TEKO:hello");
    EXPECT_EQ(h.core().LastLine, "N0CALL>TEKO:hello");
}

// 3000 bytes come in without a line end. The checks are upper bounds, and bytes left unread on the
// port count as well as the pending ones.
TEST_F(TncReply, EndlessTextWithoutCarriageReturnCannotGrowThePendingBuffer) {
    h.tnc_sends(std::string(2000, 'x'));
    h.core().TncPending = std::string(1000, 'y');
    const std::string line = read_tnc_reply(h.program(), kShortReply);
    EXPECT_LE(line.size(), 2048u);
    EXPECT_LE(h.core().TncPending.size() + static_cast<std::size_t>(h.com1.bytes_waiting()), 1000u);
}

TEST_F(TncReply, FlushDiscardsWhatWaits) {
    h.tnc_sends("noise\r\nmore");
    h.core().TncPending = "old";
    flush_tnc_input(h.program());
    EXPECT_EQ(h.com1.bytes_waiting(), 0);
    EXPECT_EQ(h.core().TncPending, "");
}

// A port with a descriptor to wait on, as a real device has.
class DescriptorPort : public FakeSerialPort {
  public:
    int poll_fd() const override { return 7; }
};

TEST(TncReplyWait, TheStartOfALineWaitsOnThePortForItsRest) {
    Harness h;
    DescriptorPort port;
    Platform platform{h.display, h.keyboard, port, h.com2, h.clock, h.speaker, h.fs(), {}};
    Program p(platform);
    p.settings.TncPresent = kTrue;
    p.settings.TncPort = "COM1:";
    port.open("9600,N,8,1,CS0,DS0,CD0", 2048);
    // The wait ends when the descriptor is readable: here the rest of the
    // line arrives during the first one, a millisecond later.
    std::vector<int> waited_on;
    // Set after p was built, so the test relies on p using this very Platform object and not a
    // copy.
    platform.wait_readable = [&](int fd, int) {
        waited_on.push_back(fd);
        h.advance(0.001f);
        // The rest arrives in the first wait and never again, so a second wait would show up as
        // another 7 in the list.
        if (waited_on.size() == 1) port.receive("llo\r\n");
    };
    port.receive("N0CALL>TEKO:he");
    const float start = h.now();
    EXPECT_EQ(read_tnc_reply(p, kShortReply), "N0CALL>TEKO:hello");
    EXPECT_EQ(waited_on, std::vector<int>{7}) << "one wait, on the port's descriptor";
    EXPECT_LT(h.now() - start, 0.005f) << "and no fixed sleep besides";
}

}  // namespace
