/*
 * Checks the simulated TNC as a station on its serial line would see it: typed bytes go in through
 * from_station, printed text comes back from to_station, and what would be transmitted collects in
 * sent_frames. The caller passes the time in seconds, so a test moves the clock by hand and
 * capture entries fall due by it. Reading takes the waiting output away, which is why tests read
 * and drop one reply before comparing the next. A new TNC starts in converse mode with echo on;
 * Ctrl-C leads to command mode, and CONV or K leads back.
 */
#include "links/tnc_interpreter.h"

#include <gtest/gtest.h>

#include "sim/capture.h"

namespace {

using sim::TncSimulator;

// Types a command line (with its carriage return) and returns what the TNC printed.
std::string command(TncSimulator& tnc, std::string_view line, double now = 0) {
    tnc.from_station(std::string(line) + "\r", now);
    // Returns whatever is waiting, so output left unread by an earlier call comes out in front of
    // this line's reply.
    return tnc.to_station(now);
}

// A TNC in command mode with echo off and nothing left to read, so that a reply can be compared
// without the typed line in front of it. The Ctrl-C must come first: in converse mode ECHO OFF
// would be text to send, not a command.
TncSimulator quiet_tnc() {
    TncSimulator tnc;
    tnc.from_station("\x03", 0);
    command(tnc, "ECHO OFF");
    tnc.to_station(0);
    return tnc;
}

TEST(TncSimulator, CtrlCAndABareReturnPrintThePrompt) {
    TncSimulator tnc;
    EXPECT_FALSE(tnc.command_mode());
    tnc.from_station("\x03", 0);
    EXPECT_TRUE(tnc.command_mode());
    EXPECT_EQ(tnc.to_station(0), "\r\ncmd:");
    // With echo on the return is echoed as a line end, then the prompt.
    EXPECT_EQ(command(tnc, ""), "\r\ncmd:");
    command(tnc, "ECHO OFF");
    // The prompt brings its own line end, so a bare return prints the same bytes with echo on or
    // off. A line of blanks counts as empty too, not as an unknown command.
    EXPECT_EQ(command(tnc, ""), "\r\ncmd:");
    EXPECT_EQ(command(tnc, "   "), "\r\ncmd:");
}

// Setting a value answers with the old one ("was"), asking for it gives the present one without
// "was", and both use the full name whatever abbreviation was typed. Values are stored in upper
// case: after "MYA echo" the next change reports "MYALIAS was ECHO". The free text of BTEXT keeps
// its case.
TEST(TncSimulator, AnswersEveryCommandTheStationSends) {
    TncSimulator tnc = quiet_tnc();
    struct Case {
        const char* line;
        const char* reply;
    };
    // In order: each reply depends on what the earlier lines set.
    const Case cases[] = {
        {"MYCALL N0CALL", "MYCALL was NOCALL"},
        {"MYCALL", "MYCALL N0CALL"},
        {"SCR 0", "SCREENLN was 80"},
        {"LFadd off", "LFADD was OFF"},
        {"AUTOLF off", "AUTOLF was ON"},
        {"MCOM off", "MCOM was OFF"},
        {"MON ON", "MONITOR was ON"},
        {"Echo off", "ECHO was OFF"},
        {"FLow off", "FLOW was ON"},
        {"PACLen 128", "PACLEN was 128"},
        {"MSTamp off", "MSTAMP was OFF"},
        {"MRPT ON", "MRPT was ON"},
        {"HEA off", "HEADERLN was OFF"},
        {"UN TEKO via RELAY", "UNPROTO was CQ"},
        {"DIGi on", "DIGIPEAT was ON"},
        {"B E 0", "BEACON was EVERY 0"},
        {"B", "BEACON EVERY 0"},
        {"MAX 1", "MAXFRAME was 4"},
        {"AX25 off", "AX25L2V2 was ON"},
        {"TXD 50", "TXDELAY was 30"},
        {"MYA echo", "MYALIAS was "},
        {"MYA RELAY", "MYALIAS was ECHO"},
        {"BT z221200/3900.00N/07630.00W/TEKO off. TNC only", "BTEXT was "},
        {"BT", "BTEXT z221200/3900.00N/07630.00W/TEKO off. TNC only"},
        {"B E 120", "BEACON was EVERY 0"},
        {"BK off", "BKONDEL was ON"},
        {"D", "Not while disconnected"},
        // The PK-232 names of the same settings.
        {"ALFP off", "ALFPACK was OFF"},
        {"ACRD 0", "ACRDISP was 0"},
        {"ALFD off", "ALFDISP was OFF"},
        {"MON 1", "MONITOR was ON"},
        {"MON 0", "MONITOR was ON"},
        {"MON", "MONITOR OFF"},
        // Refusals leave the value as it was.
        {"XYZZY", "?EH"},
        {"M", "?EH"},
        {"PACLEN 999", "?bad parameter"},
        {"ECHO maybe", "?bad parameter"},
        {"MYCALL TOOLONGCALL", "?bad parameter"},
        {"MYCALL", "MYCALL N0CALL"},
    };
    // One TNC runs through the whole table, so a case put in, taken out or moved can change the
    // replies expected further down.
    for (const auto& c : cases) {
        EXPECT_EQ(command(tnc, c.line), std::string(c.reply) + "\r\ncmd:") << c.line;
    }
}

TEST(TncSimulator, ReportsTheUnprotoPathAfterABareUn) {
    TncSimulator tnc = quiet_tnc();
    // The blank after UN is no argument: the line asks for the path and does not set an empty one.
    EXPECT_EQ(command(tnc, "UN "), "UNPROTO CQ\r\ncmd:");
    command(tnc, "UNPROTO TEKO VIA RELAY,WIDE");
    EXPECT_EQ(command(tnc, "UN "), "UNPROTO TEKO VIA RELAY,WIDE\r\ncmd:");
    // Digipeaters separated by blanks and lower case are taken as well.
    command(tnc, "un teko v wide relay");
    EXPECT_EQ(command(tnc, "UN "), "UNPROTO TEKO VIA WIDE,RELAY\r\ncmd:");
    // A path the TNC cannot hold is refused and the old one stays.
    struct Case {
        const char* line;
    };
    // One rule is broken per line: a call of 11 characters, nine digipeaters where an AX.25
    // address field has room for eight, VIA with nothing after it, a word other than VIA, and an
    // SSID of 16 where four bits reach 15.
    const Case refused[] = {{"UNPROTO TEKO VIA TOOLONGCALL"},
                            {"UNPROTO TEKO VIA A,B,C,D,E,F,G,H,I"},
                            {"UNPROTO TEKO VIA"},
                            {"UNPROTO TEKO OVER RELAY"},
                            {"UNPROTO TEKO VIA WIDE-16"}};
    for (const auto& c : refused) {
        EXPECT_EQ(command(tnc, c.line), "?bad parameter\r\ncmd:") << c.line;
        // Reads the stored value directly, without typing a command, so no reply is left over for
        // the next case.
        EXPECT_EQ(tnc.setting("UNPROTO"), "TEKO VIA WIDE,RELAY") << c.line;
    }
}

TEST(TncSimulator, ConverseLinesBecomeFramesFromMycallToTheUnprotoPath) {
    TncSimulator tnc = quiet_tnc();
    command(tnc, "MYCALL N0CALL");
    command(tnc, "UN TEKO via RELAY,WIDE");
    // With echo off CONV prints nothing, not even a prompt, because the TNC has left command mode.
    EXPECT_EQ(command(tnc, "conv"), "");
    EXPECT_FALSE(tnc.command_mode());
    tnc.from_station("z221200/Hello", 1);
    EXPECT_TRUE(tnc.sent_frames().empty()) << "nothing goes out before the return";
    // The first return ends the line begun by the write before, which the TNC kept between the two
    // calls; the second one is the empty line.
    tnc.from_station("\r\r", 1);  // an empty line sends nothing
    tnc.from_station("W3ABC    :Hi{1\r", 2);
    ASSERT_EQ(tnc.sent_frames().size(), 2u);
    EXPECT_EQ(sim::monitor_line(tnc.sent_frames()[0]), "N0CALL>TEKO,RELAY,WIDE:z221200/Hello");
    EXPECT_EQ(sim::monitor_line(tnc.sent_frames()[1]), "N0CALL>TEKO,RELAY,WIDE:W3ABC    :Hi{1");
    EXPECT_EQ(tnc.to_station(2), "");
    // Ctrl-C leaves converse mode; K goes back.
    tnc.from_station("\x03", 3);
    EXPECT_EQ(tnc.to_station(3), "\r\ncmd:");
    EXPECT_EQ(command(tnc, "K"), "");
    tnc.from_station("ab\bc\r", 4);  // a backspace takes back the last character
    // The two earlier frames are still in the list, so the new one is at its end.
    EXPECT_EQ(tnc.sent_frames().back().info, "ac");
}

TEST(TncSimulator, LongConverseLinesAreSplitAtThePacketLength) {
    TncSimulator tnc = quiet_tnc();
    command(tnc, "PACLEN 10");
    command(tnc, "CONV");
    // 15 characters at a packet length of 10 make frames of 10 and 5; the return ends the line and
    // is not sent.
    tnc.from_station("0123456789abcde\r", 0);
    ASSERT_EQ(tnc.sent_frames().size(), 2u);
    EXPECT_EQ(tnc.sent_frames()[0].info, "0123456789");
    EXPECT_EQ(tnc.sent_frames()[1].info, "abcde");
}

TEST(TncSimulator, EchoIsHonouredInCommandAndConverseMode) {
    TncSimulator tnc;  // echo is on from the factory
    tnc.from_station("\x03", 0);
    tnc.to_station(0);
    EXPECT_EQ(command(tnc, "MYCALL N0CALL"), "MYCALL N0CALL\r\nMYCALL was NOCALL\r\ncmd:");
    // A backspace is echoed as backspace, blank, backspace, which wipes the character off a
    // terminal. The command that remains is XZ, hence the ?EH.
    EXPECT_EQ(command(tnc, "XY\bZ"), "XY\b \bZ\r\n?EH\r\ncmd:");
    EXPECT_EQ(command(tnc, "CONV"), "CONV\r\n");
    tnc.from_station("hello\r", 0);
    EXPECT_EQ(tnc.to_station(0), "hello\r\n");
    tnc.from_station("\x03", 0);
    // The prompt of the unread Ctrl-C comes first. E OFF is still echoed, since echo goes off when
    // the return is handled, after the line was typed.
    EXPECT_EQ(command(tnc, "E OFF"), "\r\ncmd:E OFF\r\nECHO was ON\r\ncmd:");
    command(tnc, "CONV");
    tnc.from_station("hello\r", 0);
    EXPECT_EQ(tnc.to_station(0), "");
    // Both hello lines went out: echo changes what is printed, not what is sent.
    EXPECT_EQ(tnc.sent_frames().size(), 2u);
}

TEST(TncSimulator, PrintsMonitoredFramesInConverseModeOnly) {
    std::vector<sim::CaptureEntry> entries = {
        {1, "W3ABC>TEKO,RELAY*:!3903.50N/07630.25W-Home"},
        {5, "KB3XYZ>BEACON:Net tonight"},
        {9, "W3ABC>TEKO,RELAY*,WIDE:>status"},
    };
    TncSimulator tnc(std::make_unique<sim::CaptureSource>(entries));
    EXPECT_EQ(tnc.to_station(0), "");
    EXPECT_EQ(tnc.to_station(0.9), "");
    EXPECT_EQ(tnc.to_station(1), "W3ABC>TEKO,RELAY*:!3903.50N/07630.25W-Home\r\n");
    // The next entry is at 5 s, so 3 s remain from 2 s.
    EXPECT_DOUBLE_EQ(tnc.seconds_until_output(2), 3);
    // In command mode the monitored line waits until converse mode again.
    tnc.from_station("\x03", 6);
    // The frame of 5 s is already due but is held back, not lost; the K below releases it.
    EXPECT_EQ(tnc.to_station(6), "\r\ncmd:");
    EXPECT_EQ(command(tnc, "K", 6), "K\r\nKB3XYZ>BEACON:Net tonight\r\n");
    // Without the digipeater display the path is left out; header lines split the packet.
    tnc.from_station("\x03MRPT OFF\rHEA ON\rCONV\r", 7);
    // Drops the echoes and replies of the three commands, so that the next read holds the frame
    // alone.
    tnc.to_station(7);
    EXPECT_EQ(tnc.to_station(9), "W3ABC>TEKO:\r\n>status\r\n");
}

// Unlike command mode, which holds frames back, MONITOR OFF loses them: the frame of 1 s does not
// appear after MON ON at 1.5 s, while that of 2 s does.
TEST(TncSimulator, MonitorOffLetsTheChannelGoByUnheard) {
    std::vector<sim::CaptureEntry> entries = {{1, "W3ABC>TEKO:>one"}, {2, "W3ABC>TEKO:>two"}};
    TncSimulator tnc(std::make_unique<sim::CaptureSource>(entries));
    // The literal is split after \x03 because E is a hexadecimal digit: "\x03E" would be the
    // single byte 0x3E.
    tnc.from_station(
        "\x03"
        "E OFF\rMON OFF\rCONV\r",
        0);
    tnc.to_station(0);
    EXPECT_EQ(tnc.to_station(1.5), "");
    tnc.from_station("\x03MON ON\rK\r", 1.5);
    EXPECT_EQ(tnc.to_station(1.5), "\r\ncmd:MONITOR was OFF\r\ncmd:");
    EXPECT_EQ(tnc.to_station(2), "W3ABC>TEKO:>two\r\n");
}

TEST(TncSimulator, TheScreenLengthLimiterBreaksLongLinesUntilItIsOff) {
    const std::string info(90, 'x');
    std::vector<sim::CaptureEntry> entries = {{1, "W3ABC>TEKO:" + info}, {2, "W3ABC>TEKO:" + info}};
    TncSimulator tnc(std::make_unique<sim::CaptureSource>(entries));
    tnc.to_station(0);
    const std::string first = tnc.to_station(1);
    // The header "W3ABC>TEKO:" has 11 characters, so the line is 11 + 90 = 101 long and breaks
    // into 80 and 21. With SCR 0 the second frame comes out whole.
    EXPECT_EQ(first, ("W3ABC>TEKO:" + info).substr(0, 80) + "\r\n" +
                         ("W3ABC>TEKO:" + info).substr(80) + "\r\n");
    tnc.from_station(
        "\x03"
        "E OFF\rSCR 0\rK\r",
        1);
    tnc.to_station(1);
    EXPECT_EQ(tnc.to_station(2), "W3ABC>TEKO:" + info + "\r\n");
}

TEST(TncSimulator, AcceleratedTrafficAndABoundedOutput) {
    std::vector<sim::CaptureEntry> entries;
    // Frames 10 s apart, from 0 to 9990 s of capture time; at speed 10 they are due one second
    // apart.
    for (int i = 0; i < 1000; ++i)
        entries.push_back({i * 10.0, "W3ABC>TEKO:>" + std::string(60, 'a')});
    sim::TncOptions options;
    options.speed = 10;
    options.output_limit = 1000;
    TncSimulator tnc(std::make_unique<sim::CaptureSource>(entries), options);
    tnc.to_station(0);
    EXPECT_EQ(tnc.to_station(0.5), "") << "the line at 10 s is due at 1 s";
    EXPECT_NE(tnc.to_station(1), "");
    // A station that stops reading loses lines, the TNC does not grow.
    tnc.from_station("x", 2);
    const std::string burst = tnc.to_station(1000);
    EXPECT_LE(burst.size(), 1000u);
    // A printed line takes 12 + 60 + 2 = 74 bytes, so 1000 bytes hold at most 13 of the 998 frames
    // that are left and far more than 900 must be dropped.
    EXPECT_GT(tnc.dropped_lines(), 900u);
}

TEST(TncSimulator, CommandModeByteForByte) {
    // The PK-232 wake-up: three Ctrl-C in a row give three prompts.
    TncSimulator tnc;
    tnc.from_station("\x03\x03\x03", 0);
    EXPECT_EQ(tnc.to_station(0), "\r\ncmd:\r\ncmd:\r\ncmd:");
    // Line feeds are ignored, other control bytes too; the line is bounded.
    tnc.from_station("E\n\x01 OFF\r", 0);
    EXPECT_EQ(tnc.to_station(0), "E OFF\r\nECHO was ON\r\ncmd:");
    // Echo is off by now, so the answer is all that comes back from the 10000 letters, and the
    // prompt shows that the TNC goes on as usual.
    tnc.from_station(std::string(10000, 'A') + "\r", 0);
    EXPECT_EQ(tnc.to_station(0), "?EH\r\ncmd:");
}

TEST(TncSimulator, LogsWhatTheStationWroteReadably) {
    // A control byte is shown as ^ and the character 64 above it (3 + 64 = 67, C), a return as a
    // line end, and 7F in hexadecimal.
    EXPECT_EQ(sim::printable_bytes("\x03MYCALL N0CALL\rconv\r\x7f\x01"),
              "^CMYCALL N0CALL\nconv\n<7F>^A");
}

}  // namespace
