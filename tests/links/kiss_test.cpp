// KISS framing: escaping, and the receiver fed recorded byte streams cut
// anywhere, with garbage, lost FENDs and frames of other ports.
#include "links/kiss.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "links/ax25.h"

namespace {

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

std::vector<std::string> drain(kiss::Receiver& rx) {
    std::vector<std::string> out;
    while (rx.has_frame()) out.push_back(rx.pop());
    return out;
}

TEST(Kiss, FendAndFescInsideDataAreEscaped) {
    EXPECT_EQ(kiss::escape(bytes({'a', 0xC0, 'b', 0xDB, 0xDC, 0xDD})),
              bytes({'a', 0xDB, 0xDC, 'b', 0xDB, 0xDD, 0xDC, 0xDD}));
    EXPECT_EQ(kiss::data_frame(bytes({0xC0}), 0), bytes({0xC0, 0x00, 0xDB, 0xDC, 0xC0}));
    EXPECT_EQ(kiss::data_frame("x", 3), bytes({0xC0, 0x30, 'x', 0xC0}));
    kiss::Receiver rx;
    const std::string data = bytes({0xC0, 0xDB, 0xDC, 0xDD, 0, 'z'});
    rx.feed(kiss::data_frame(data));
    EXPECT_EQ(drain(rx), std::vector<std::string>{data});
}

// A recorded stream: line noise before the first FEND, two frames sharing a
// FEND, an escaped byte, a frame for TNC port 1, a TX-delay command, a broken
// escape, an empty frame, and a last frame.
struct Recording {
    std::string stream;
    std::vector<std::string> frames;  // what port 0 receives
};

Recording recording() {
    const std::string a = *ax25::encode_ui_frame({"W3ABC", "TEKO", {"RELAY*"}, "!4503.00N"});
    const std::string b = *ax25::encode_ui_frame({"K5MIN-9", "TEKO", {}, bytes({'x', 0xC0, 'y'})});
    const std::string c = *ax25::encode_ui_frame({"N0CALL", "BEACON", {}, "last"});
    Recording r;
    r.stream = "noise\r\n" + kiss::data_frame(a) + kiss::data_frame(b).substr(1) +
               kiss::data_frame("port one", 1) + bytes({0xC0, 0x01, 50, 0xC0}) +
               bytes({0xC0, 0x00, 'q', 0xDB, 'q', 0xC0}) + bytes({0xC0, 0xC0}) +
               kiss::data_frame(c);
    r.frames = {a, b, c};
    return r;
}

TEST(KissReceiver, ARecordedStreamCutAtEveryPositionGivesTheSameFrames) {
    const Recording r = recording();
    for (std::size_t cut = 0; cut <= r.stream.size(); ++cut) {
        kiss::Receiver rx;
        rx.feed(std::string_view(r.stream).substr(0, cut));
        std::vector<std::string> got = drain(rx);
        rx.feed(std::string_view(r.stream).substr(cut));
        for (auto& f : drain(rx)) got.push_back(std::move(f));
        EXPECT_EQ(got, r.frames) << "cut at " << cut;
    }
    // And one byte at a time, each byte its own read.
    kiss::Receiver rx;
    std::vector<std::string> got;
    for (char c : r.stream) {
        if (rx.feed(static_cast<unsigned char>(c))) got.push_back(rx.pop());
    }
    EXPECT_EQ(got, r.frames);
}

// The link lost at any byte of a frame: what came of it is dropped, frames
// completed before stay, and the first frame of the next link comes whole.
TEST(KissReceiver, AFrameCutOffByALostLinkIsNoFrame) {
    const std::string first = kiss::data_frame("first frame");
    const std::string cut_off = kiss::data_frame(std::string("cut\xc0off\xdb"));
    const std::string next = kiss::data_frame("next frame");
    for (std::size_t cut = 1; cut < cut_off.size(); ++cut) {
        kiss::Receiver rx;
        rx.feed(first + cut_off.substr(0, cut));
        rx.cut();
        rx.feed(next);
        EXPECT_EQ(drain(rx), (std::vector<std::string>{"first frame", "next frame"}))
            << "cut after " << cut << " bytes";
    }
}

TEST(KissReceiver, OtherPortsAreSelectableAndGarbageIsHarmless) {
    const Recording r = recording();
    kiss::Receiver port1(1);
    port1.feed(r.stream);
    EXPECT_EQ(drain(port1), std::vector<std::string>{"port one"});

    // A lost FEND between two frames joins them: the AX.25 decoder refuses
    // the result or takes it as one frame, never more.
    kiss::Receiver rx;
    const std::string a = kiss::data_frame("first");
    const std::string b = kiss::data_frame("second");
    rx.feed(a.substr(0, a.size() - 1) + b.substr(1));
    EXPECT_EQ(drain(rx).size(), 1u);

    // An endless frame is dropped at the limit, and the next one is whole.
    rx.feed(bytes({0xC0, 0x00}) + std::string(5000, 'x') + kiss::data_frame("after"));
    EXPECT_EQ(drain(rx), std::vector<std::string>{"after"});
    EXPECT_GT(rx.dropped(), 0u);

    // A flood keeps only the newest frames, in bounded memory.
    for (int i = 0; i < 1000; ++i) rx.feed(kiss::data_frame(std::to_string(i)));
    const auto kept = drain(rx);
    ASSERT_EQ(kept.size(), kiss::kMaxWaitingFrames);
    EXPECT_EQ(kept.back(), "999");
}

}  // namespace
