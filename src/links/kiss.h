#pragma once
// KISS framing, as TNCs on a serial line or a TCP port speak it: each frame
// is FEND, a command byte (the TNC port in the high nibble, 0 for data in
// the low one), the frame with FEND and FESC escaped, FEND.
//
// The receiver takes bytes one at a time, from any transport and cut
// anywhere: it keeps no clock and no descriptor. Bytes before the first
// FEND, frames of other ports, commands other than data, bad escapes and
// frames longer than the limit are dropped without harm.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace kiss {

inline constexpr unsigned char kFend = 0xC0;
inline constexpr unsigned char kFesc = 0xDB;
inline constexpr unsigned char kTfend = 0xDC;
inline constexpr unsigned char kTfesc = 0xDD;
// Longer than any AX.25 frame a TNC passes on (addresses, control, PID, 256).
inline constexpr std::size_t kMaxFrame = 512;

// FEND and FESC inside data as FESC TFEND and FESC TFESC.
std::string escape(std::string_view data);
// One data frame for a TNC port (0-15).
std::string data_frame(std::string_view ax25, int port = 0);

class Receiver {
  public:
    // Frames of this TNC port are taken (0-15).
    explicit Receiver(int port = 0) : port_(port & 0x0F) {}

    // One byte; true when it completed a frame (then take it with pop()).
    bool feed(unsigned char byte);
    void feed(std::string_view bytes);
    bool has_frame() const { return !frames_.empty(); }
    std::string pop();
    // The bytes stop here (the link was lost): a frame begun is dropped, and
    // nothing counts until the next FEND starts one.
    void cut();

    // What the receiver threw away, for tests and the curious.
    std::size_t dropped() const { return dropped_; }

  private:
    void end_frame();
    void drop();

    enum class State { Hunting, Command, Data, Escape, Skipping };
    int port_;
    State state_ = State::Hunting;
    std::string frame_;
    std::deque<std::string> frames_;
    std::size_t dropped_ = 0;
};

// Frames waiting in a receiver are bounded: a TNC that floods the station
// loses its oldest frames instead of growing memory.
inline constexpr std::size_t kMaxWaitingFrames = 64;

}  // namespace kiss
