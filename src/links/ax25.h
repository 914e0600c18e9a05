#pragma once
// AX.25 frames as bytes (without the frame check sequence, which the KISS
// TNC adds and checks), and the one address codec of the program. A frame
// decodes into the same Frame the simulated TNC prints as a monitor line.
//
// An address is seven bytes: six characters shifted left by one (blank
// padded), then the SSID byte: bit 7 the has-been-repeated bit (of a
// digipeater; the command/response bit of source and destination), bits 6-5
// set, bits 4-1 the SSID, bit 0 set on the last address of the header.

#include <optional>
#include <string>
#include <string_view>

#include "links/frame.h"

namespace ax25 {

inline constexpr int kMaxDigipeaters = 8;
// The longest information field taken (AX.25's default N1).
inline constexpr std::size_t kMaxInfo = 256;
inline constexpr unsigned char kControlUi = 0x03;
inline constexpr unsigned char kPidNoLayer3 = 0xF0;

struct Address {
    std::string call;  // 1-6 upper-case letters and digits
    int ssid = 0;      // 0-15
    bool repeated = false;
};

// "W3ABC-9" (a "*" after it marks it repeated); nothing when it is no call
// AX.25 can carry.
std::optional<Address> parse_address(std::string_view text);
// "W3ABC-9", or "W3ABC" for SSID 0, and "*" when asked and repeated.
std::string address_text(const Address& a, bool with_mark = false);
// The seven bytes; `last` sets the extension bit.
std::string encode_address(const Address& a, bool last);
// Seven bytes back; nothing when a character is not a letter, digit or a
// trailing blank. `last` tells whether the extension bit was set.
std::optional<Address> decode_address(std::string_view seven, bool& last);

struct Decoded {
    sim::Frame frame;  // the path marks "*" after the last repeated digipeater
    unsigned char control = 0;
    int pid = -1;  // -1 for frames that carry none
    bool is_ui() const { return control == kControlUi; }
};

// The frame, or nothing with `why` set: too short, a bad address, more than
// eight digipeaters, an information field longer than kMaxInfo.
std::optional<Decoded> decode_frame(std::string_view bytes, std::string* why = nullptr);

// A UI frame (control 0x03, PID 0xF0) from the frame's source to its
// destination through its path; a "*" on a digipeater sets its repeated bit.
// Nothing when a call is not one AX.25 can carry or the path is too long.
std::optional<std::string> encode_ui_frame(const sim::Frame& frame);

// The monitor line a TNC-2 prints for a received UI frame: source, ">",
// destination, the digipeaters with "*" after the last one that repeated,
// ":", the information field. Line ends in the information field would make
// two lines of one: the trailing ones are left out and any others shown as
// blanks.
std::string monitor_line(const Decoded& d);

}  // namespace ax25
