#pragma once
// A serial line between a simulated device and whoever listens to it: bytes
// cross it at the line speed (8N1: ten bits a byte), one after another, as
// they do from a receiver on a real serial port. A device that sends more
// than the line carries loses what does not fit in its own output buffer
// (a few seconds of the line), whole sends at a time.

#include <string>
#include <string_view>

namespace sim {

class PacedLine {
  public:
    explicit PacedLine(double baud = 4800) { set_speed(baud); }
    // The speed in bits a second; one that makes no sense is 4800.
    void set_speed(double baud);
    double bytes_per_second() const { return bytes_per_second_; }
    // Empties the line; it starts carrying again at `now`.
    void reset(double now);
    // `sent` (what the device sent by `now`) joins the line; returns the bytes
    // that have crossed it by `now` (seconds, rising).
    std::string carry(std::string_view sent, double now);
    // Bytes sent and not yet across.
    std::size_t on_line() const { return bytes_.size() - head_; }

  private:
    double bytes_per_second_ = 480;
    std::string bytes_;
    std::size_t head_ = 0;
    double time_ = 0;     // when the line last moved bytes
    double carried_ = 0;  // a part of a byte already on its way
};

// The speed at the start of a port's parameters ("9600,N,8,1,..."), or 4800,
// the usual speed of a receiver, when there is none.
double speed_of_port_params(std::string_view params);

}  // namespace sim
