#include "platform/serial_port.h"

#include <algorithm>

void ReceiveBuffer::reset(int capacity) {
    ring_.assign(static_cast<std::size_t>(std::max(capacity, 1)), '\0');
    head_ = 0;
    count_ = 0;
    overflow_ = false;
}

void ReceiveBuffer::push(std::string_view bytes) {
    const std::size_t cap = ring_.size();
    const std::size_t room = cap - count_;
    if (bytes.size() > room) {
        overflow_ = true;
        bytes = bytes.substr(0, room);
    }
    for (char c : bytes) {
        ring_[(head_ + count_) % cap] = c;
        ++count_;
    }
}

std::string ReceiveBuffer::take(int n) {
    const std::size_t count = std::min(count_, static_cast<std::size_t>(std::max(n, 0)));
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back(ring_[(head_ + i) % ring_.size()]);
    head_ = (head_ + count) % ring_.size();
    count_ -= count;
    return out;
}

bool ReceiveBuffer::take_overflow() {
    const bool was = overflow_;
    overflow_ = false;
    return was;
}
