/*
 * Checks how a capture text becomes timed entries and how a CaptureSource plays them out. Time
 * here is plain seconds handed in by the caller: next_due gives the line that has come due, if
 * there is one, and next_time tells when the next will. Frames passed to station_sent add answers
 * to the same queue. Only the file test touches the disk, and it alone waits on real time, as a
 * guard against a load that hangs.
 */
#include "sim/capture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <random>

namespace {

using sim::CaptureEntry;

TEST(Capture, ParsesTimedLinesAndSkipsComments) {
    std::vector<CaptureEntry> e;
    std::string error;
    ASSERT_TRUE(sim::parse_capture(
        "# header\n\n0.5\tA>B:one\r\n2\tA>B:two\tstill two\n1\tA>B:late\n", e, error))
        << error;
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].time, 0.5);
    EXPECT_EQ(e[1].text, "A>B:two\tstill two");
    EXPECT_EQ(e[2].time, 2) << "a time going back is taken as the one before";
    // 12.25 is exact in binary, so one decimal is a tie; it goes to the even digit, 12.2 and not
    // 12.3.
    EXPECT_EQ(sim::capture_line(12.25, "A>B:x"), "12.2\tA>B:x");
    // The vector still holds the three entries from above when the first bad line is parsed, so
    // the check for empty also shows that a failed parse clears what was there.
    for (const char* bad : {"1 A>B:no tab\n", "x\tA>B:x\n", "-1\tA>B:x\n", "inf\tA>B:x\n"}) {
        EXPECT_FALSE(sim::parse_capture(bad, e, error)) << bad;
        EXPECT_EQ(error, "line 1: expected SECONDS<TAB>TEXT") << bad;
        EXPECT_TRUE(e.empty());
    }
}

// A FIFO or a device as the capture is refused at once instead of blocking.
TEST(Capture, OnlyARegularFileIsACapture) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         ("teko_capture_special_" + std::to_string(std::random_device()()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir / "zero");
    for (const char* name : {"fifo", "zero"}) {
        const std::string path = (dir / name).string();
        // Loading runs on its own thread, so that a blocked open becomes a timeout here instead of
        // hanging the test program.
        auto loaded = std::async(std::launch::async, [path] {
            std::vector<CaptureEntry> e;
            std::string error;
            sim::load_capture_file(path, e, error);
            return error;
        });
        if (loaded.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // A future from std::async waits for its thread when destroyed, so moving on without
            // releasing the open would hang here. On Linux, opening a FIFO for both reading and
            // writing does not wait for a peer.
            const int fd = ::open((dir / "fifo").c_str(), O_RDWR);  // release the blocked open
            ADD_FAILURE() << name << ": loading blocked";
            loaded.wait();
            ::close(fd);
            continue;
        }
        EXPECT_EQ(loaded.get(), path + ": not a regular file") << name;
    }
    fs::remove_all(dir);
}

TEST(Capture, RepeatsAfterAPauseUnlessPlayedOnce) {
    const std::vector<CaptureEntry> e = {{1, "A>B:one"}, {3, "A>B:two"}};
    sim::CaptureSource once(e, false), loop(e, true);
    EXPECT_EQ(once.next_due(0.5), std::nullopt);
    EXPECT_EQ(once.next_due(5).value(), "A>B:one");
    EXPECT_EQ(once.next_due(5).value(), "A>B:two");
    EXPECT_EQ(once.next_time(), sim::kNever);
    loop.next_due(5);
    loop.next_due(5);
    EXPECT_EQ(loop.next_time(), 13);  // the last line, a 10-second pause, then again
    // The second round starts at 3 + 10 = 13, but its first line is 1 second into the capture and
    // so is due at 14.
    EXPECT_EQ(loop.next_due(13.5), std::nullopt);
    EXPECT_EQ(loop.next_due(14).value(), "A>B:one");
}

TEST(Capture, StationsHeardInTheCaptureAcknowledgeTheOperator) {
    sim::CaptureSource src({{1, "W3ABC>TEKO,RELAY*:>here"}, {100, "W3ABC>TEKO:>later"}});
    src.next_due(1);
    const sim::Frame to_heard{"N0CALL", "TEKO", {"RELAY"}, "W3ABC    :Hi{4"};
    const sim::Frame to_unknown{"N0CALL", "TEKO", {"RELAY"}, "K3ZZZ    :Hi{5"};
    const sim::Frame unnumbered{"N0CALL", "TEKO", {"RELAY"}, "W3ABC    :Hi"};
    // Of three frames sent at 10, one earns an answer: K3ZZZ is not in the capture, and the last
    // has no number to acknowledge. The ack comes 4 seconds later, ahead of the line at 100.
    src.station_sent(to_heard, 10);
    src.station_sent(to_unknown, 10);
    src.station_sent(unnumbered, 10);
    EXPECT_EQ(src.next_time(), 14);
    EXPECT_EQ(src.next_due(14).value(), "W3ABC>TEKO:N0CALL   :ack4");
    EXPECT_EQ(src.next_time(), 100);
}

}  // namespace

namespace {

TEST(Capture, ReplayedReportsCarryTheTimeOfTheReplay) {
    struct Case {
        const char* line;
        const char* restamped;
    } cases[] = {
        {"N4Q>TEKO,W3RK-1*:@220700/3855.85N/07620.09W<119/040/Mobile",
         "N4Q>TEKO,W3RK-1*:@031455/3855.85N/07620.09W<119/040/Mobile"},
        {"K3SP>TEKO:z221200/3854.14N/07607.68W_229/012/WX",
         "K3SP>TEKO:z031455/3854.14N/07607.68W_229/012/WX"},
        {"W3ABC>TEKO:HAMFEST  *221200/3903.50N/07630.25W/Fest",
         "W3ABC>TEKO:HAMFEST  *031455/3903.50N/07630.25W/Fest"},
        // Not a time stamp: left alone.
        {"W3ABC>TEKO:!3903.50N/07630.25W-Home", "W3ABC>TEKO:!3903.50N/07630.25W-Home"},
        {"W3ABC>TEKO:@22070/short", "W3ABC>TEKO:@22070/short"},
        {"no header @220700/", "no header @220700/"},
    };
    // Six digits and a slash are needed after the marker, so the five in "@22070/" stay as they
    // are.
    for (const auto& c : cases) {
        std::string line = c.line;
        sim::restamp_report(line, "031455");
        EXPECT_EQ(line, c.restamped) << c.line;
    }

    sim::CaptureSource source({{0.0, "K3SP>TEKO:z221200/3854.14N/07607.68W_WX"}});
    source.set_restamp([] { return std::string("031455"); });
    EXPECT_EQ(source.next_due(1.0).value_or(""), "K3SP>TEKO:z031455/3854.14N/07607.68W_WX");
}

}  // namespace
