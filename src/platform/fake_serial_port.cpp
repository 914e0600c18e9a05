/*
 * Plays a serial line in memory: receive() fills rx_ for read() to take, and write() fills
 * written_ for take_written(). rx_head_ marks how far rx_ has been read, so the waiting bytes run
 * from there to the end.
 */
#include <algorithm>

#include "platform/serial_port.h"

int FakeSerialPort::open(std::string_view params, int receive_buffer) {
    if (refuse_open != 0) return refuse_open;
    params_ = std::string(params);
    // A device that comes back starts with nothing received.
    if (lost_) rx_.clear(), rx_head_ = 0;
    lost_ = false;
    reported_lost_ = false;
    buffer_size_ = receive_buffer;
    open_ = true;
    // What arrived before the port was opened is cut to the buffer now.
    if (static_cast<int>(rx_.size() - rx_head_) > buffer_size_) {
        rx_.resize(rx_head_ + static_cast<std::size_t>(std::max(buffer_size_, 0)));
        overflow_ = true;
    }
    return 0;
}

void FakeSerialPort::receive(std::string_view bytes) {
    if (open_) {
        const auto held = static_cast<std::ptrdiff_t>(rx_.size() - rx_head_);
        const auto room =
            static_cast<std::size_t>(std::max<std::ptrdiff_t>(buffer_size_ - held, 0));
        if (bytes.size() > room) {
            overflow_ = true;
            // The newest bytes are lost: with a buffer of 10 and 8 held, an arrival of 5 keeps its
            // first 2.
            bytes = bytes.substr(0, room);
        }
    }
    rx_ += bytes;
}

void FakeSerialPort::lose() {
    open_ = false;
    lost_ = true;
}

int FakeSerialPort::bytes_waiting() {
    // What arrived before lose() can still be read after it.
    return open_ || lost_ ? static_cast<int>(rx_.size() - rx_head_) : 0;
}

std::string FakeSerialPort::read(int n) {
    std::string out;
    if (!open_ && !lost_) return out;
    const auto count = std::min(rx_.size() - rx_head_, static_cast<std::size_t>(std::max(n, 0)));
    out.assign(rx_, rx_head_, count);
    rx_head_ += count;
    if (rx_head_ == rx_.size()) {
        rx_.clear();
        rx_head_ = 0;
    } else if (rx_head_ > 4096 && rx_head_ > rx_.size() / 2) {
        // Waiting until the read part is large and over half the string avoids shifting the rest
        // on every small read.
        rx_.erase(0, rx_head_);
        rx_head_ = 0;
    }
    return out;
}

int FakeSerialPort::write(std::string_view bytes) {
    if (!open_) return 57;
    written_ += bytes;
    return 0;
}

int FakeSerialPort::take_error() {
    // Overflow goes first; a loss pending as well is reported by the next call.
    if (overflow_) {
        overflow_ = false;
        return 69;
    }
    if (lost_ && !reported_lost_) {
        reported_lost_ = true;
        return 57;
    }
    return 0;
}

std::string FakeSerialPort::take_written() {
    std::string out = written_.substr(taken_);
    taken_ = written_.size();
    return out;
}
