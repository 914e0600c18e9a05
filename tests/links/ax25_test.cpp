// The AX.25 address codec and frames: round trips, the monitor line a TNC
// prints, and frames that must be refused.
#include "links/ax25.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tests the codec from single addresses up to whole frames, each frame being a run of seven-byte
// addresses followed by a control byte, for some frames a PID, and the information. Good input is
// encoded, decoded and compared with the original or with its monitor line. Broken frames are made
// by altering the bytes of a valid one, so that each fails for one known reason. The bytes helper
// takes ints, so that values above 0x7F and zeros can be listed without casts.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

TEST(Ax25Address, RoundTripsCallsSsidsAndTheRepeatedBit) {
    const char* const texts[] = {"A",      "W3ABC",    "W3ABC-1",   "N0CALL-15", "KB3XYZ-9",
                                 "RELAY*", "WIDE2-2*", "9Z9Z9Z-10", "K5MIN-0"};
    for (const char* text : texts) {
        auto a = ax25::parse_address(text);
        ASSERT_TRUE(a) << text;
        // The last bit is not part of the address but tells whether the header ends there, so each
        // call is tried with both values.
        for (bool last : {false, true}) {
            const std::string seven = ax25::encode_address(*a, last);
            ASSERT_EQ(seven.size(), 7u) << text;
            // Starts with the opposite value, so the check below fails if decode_address leaves it
            // unset.
            bool was_last = !last;
            auto back = ax25::decode_address(seven, was_last);
            ASSERT_TRUE(back) << text;
            EXPECT_EQ(back->call, a->call) << text;
            EXPECT_EQ(back->ssid, a->ssid) << text;
            EXPECT_EQ(back->repeated, a->repeated) << text;
            EXPECT_EQ(was_last, last) << text;
        }
    }
    // SSID 0 is shown without "-0"; the bytes are the shifted characters.
    EXPECT_EQ(ax25::address_text(*ax25::parse_address("k5min-0")), "K5MIN");
    // The last byte is 0x80 for repeated, 0x60 for the two reserved bits, 9 << 1 = 0x12 for the
    // SSID and 0x01 for the end of the header, together 0xF3. The call is padded to six characters
    // with shifted blanks.
    EXPECT_EQ(ax25::encode_address(*ax25::parse_address("W3ABC-9*"), true),
              bytes({'W' << 1, '3' << 1, 'A' << 1, 'B' << 1, 'C' << 1, ' ' << 1, 0xF3}));
    // A call has at most six characters and an SSID four bits, so "TOOLONG" with seven and
    // "W3ABC-16" must both fail.
    for (const char* bad : {"", "TOOLONG", "W3ABC-16", "W3ABC-", "W3/BC", "W3ABC-1-2", "-1"}) {
        EXPECT_FALSE(ax25::parse_address(bad)) << bad;
    }
}

sim::Frame frame(std::string src, std::string dst, std::vector<std::string> path,
                 std::string info) {
    return sim::Frame{std::move(src), std::move(dst), std::move(path), std::move(info)};
}

TEST(Ax25Frame, UiFramesRoundTripToTheMonitorLineATncPrints) {
    struct Case {
        sim::Frame sent;
        std::string line;
    };
    const Case cases[] = {
        {frame("W3ABC", "TEKO", {}, "!4503.00N/09303.00W-"), "W3ABC>TEKO:!4503.00N/09303.00W-"},
        {frame("W3ABC-9", "TEKO", {"RELAY", "WIDE"}, ">hi"), "W3ABC-9>TEKO,RELAY,WIDE:>hi"},
        // Only the last digipeater that repeated carries the mark.
        {frame("N0CALL", "BEACON", {"RELAY*", "WIDE2-2*", "WIDE"}, "x"),
         "N0CALL>BEACON,RELAY,WIDE2-2*,WIDE:x"},
        {frame("K5MIN-15", "APZ001-3", {"A*", "B", "C", "D", "E", "F", "G", "H"}, ""),
         "K5MIN-15>APZ001-3,A*,B,C,D,E,F,G,H:"},
        // Line ends inside the information field never split the line.
        {frame("W3ABC", "TEKO", {}, "one\rtwo\nthree\r\n"), "W3ABC>TEKO:one two three"},
        {frame("W3ABC", "TEKO", {}, std::string("bin\xC0\xDB\x00z", 7)),
         std::string("W3ABC>TEKO:bin\xC0\xDB\x00z", 18)},
    };
    for (const Case& c : cases) {
        auto encoded = ax25::encode_ui_frame(c.sent);
        ASSERT_TRUE(encoded) << c.line;
        std::string why;
        auto decoded = ax25::decode_frame(*encoded, &why);
        ASSERT_TRUE(decoded) << c.line << ": " << why;
        EXPECT_TRUE(decoded->is_ui()) << c.line;
        // 0xF0 is the PID for no layer 3 protocol, which the encoder puts in by itself.
        EXPECT_EQ(decoded->pid, 0xF0) << c.line;
        EXPECT_EQ(ax25::monitor_line(*decoded), c.line);
    }
}

TEST(Ax25Frame, BrokenFramesAreRefusedWithAReason) {
    // 25 bytes: three addresses of seven, control, PID and "hi". The cuts at 14 and 18 bytes below
    // therefore fall before and inside the third address.
    const std::string good = *ax25::encode_ui_frame(frame("W3ABC", "TEKO", {"RELAY"}, "hi"));
    std::string nine_digis = *ax25::encode_ui_frame(
        frame("W3ABC", "TEKO", {"A", "B", "C", "D", "E", "F", "G", "H"}, "hi"));
    // Move the end of the header one address on: a ninth digipeater.
    nine_digis[69] = static_cast<char>(nine_digis[69] & ~1);
    // Ten addresses fill bytes 0 to 69, so the new one goes in at 70, and it now carries the end
    // bit cleared from byte 69.
    nine_digis.insert(70, ax25::encode_address(*ax25::parse_address("I"), true));
    std::string bad_char = good;
    // Characters are stored shifted left by one, so the wrong character must be shifted too, or
    // the end bit could be disturbed.
    bad_char[2] = static_cast<char>('a' << 1);
    std::string no_end = good;
    // Clears bit 0 in the last byte of each address, at 6, 13 and 20, so that no address ends the
    // header.
    for (std::size_t i = 6; i < no_end.size(); i += 7)
        no_end[i] = static_cast<char>(no_end[i] & ~1);
    std::string gap = good;
    gap[1] = static_cast<char>(' ' << 1);  // a blank inside a call
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    // In the last row the end bit is already set in the seventh byte, 0x61, so the header stops
    // after the destination. The row is 15 bytes long, so that it gets past the length check that
    // stops the 14-byte row.
    const Case cases[] = {
        {"empty", "", "too short"},
        {"short", good.substr(0, 14), "too short"},
        {"cut in the path", good.substr(0, 18), "too short"},
        {"bad character", bad_char, "bad address"},
        {"blank inside a call", gap, "bad address"},
        {"nine digipeaters", nine_digis, "more than 8"},
        {"header never ends", no_end, ""},
        {"oversize", good + std::string(300, 'x'), "too long"},
        {"one address only",
         bytes(
             {'A' << 1, 0x40, 0x40, 0x40, 0x40, 0x40, 0x61, 3, 0xF0, 'x', 'y', 'z', 'z', 'z', 'z'}),
         "no source"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a reason left by an earlier case cannot satisfy this one.
        std::string why;
        EXPECT_FALSE(ax25::decode_frame(c.bytes, &why)) << c.name;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    }
    // Calls AX.25 cannot carry are not sent.
    EXPECT_FALSE(ax25::encode_ui_frame(frame("W3ABC-99", "TEKO", {}, "x")));
    EXPECT_FALSE(ax25::encode_ui_frame(
        frame("W3ABC", "TEKO", {"A", "B", "C", "D", "E", "F", "G", "H", "I"}, "x")));
}

TEST(Ax25Frame, OtherFramesDecodeWithTheirControlByte) {
    // An I frame (control bit 0 clear) carries a PID; an RR (0x01 low bits) none.
    const std::string header = ax25::encode_address(*ax25::parse_address("TEKO"), false) +
                               ax25::encode_address(*ax25::parse_address("W3ABC"), true);
    auto i_frame = ax25::decode_frame(header + bytes({0x00, 0xF0}) + "data");
    ASSERT_TRUE(i_frame);
    EXPECT_FALSE(i_frame->is_ui());
    EXPECT_EQ(i_frame->pid, 0xF0);
    auto rr = ax25::decode_frame(header + bytes({0x11}));
    ASSERT_TRUE(rr);
    // -1 stands for no PID, which no real PID byte can be mistaken for.
    EXPECT_EQ(rr->pid, -1);
    EXPECT_FALSE(rr->is_ui());
    // 0x13 is the UI control byte 0x03 with the poll bit 0x10 set, so the test for UI has to
    // ignore that bit.
    auto ui_poll = ax25::decode_frame(header + bytes({0x13, 0xF0}) + "x");
    ASSERT_TRUE(ui_poll);
    EXPECT_TRUE(ui_poll->is_ui());
}

}  // namespace
