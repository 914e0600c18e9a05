#include "platform/serial_port.h"

#include <algorithm>

void ReceiveBuffer::reset(int capacity) {
    ring_.assign(static_cast<std::size_t>(std::max(capacity, 1)), '\0');
    head_ = 0;
    count_ = 0;
    overflow_ = false;
    discarding_ = false;
}

void ReceiveBuffer::push(std::string_view bytes) {
    const std::size_t cap = ring_.size();
    if (!discarding_ && bytes.size() <= cap - count_) {
        // All of it fits: at most two copies, up to the end of the ring and on from its start.
        const std::size_t tail = (head_ + count_) % cap;
        const std::size_t first = std::min(bytes.size(), cap - tail);
        std::copy_n(bytes.data(), first, ring_.data() + tail);
        std::copy_n(bytes.data() + first, bytes.size() - first, ring_.data());
        count_ += bytes.size();
        return;
    }
    for (char c : bytes) {
        if (discarding_) {
            // The rest of a line whose middle was lost, up to its end.
            if (c == '\r') discarding_ = false;
            continue;
        }
        if (count_ == cap) {
            overflow_ = true;
            drop_broken_tail();
            if (c != '\r') discarding_ = true;
            continue;
        }
        ring_[(head_ + count_) % cap] = c;
        ++count_;
    }
}

void ReceiveBuffer::drop_broken_tail() {
    // The bytes after the last carriage return start a line whose rest is
    // being dropped: they go too, so that no line is made of two. A buffer
    // without a carriage return holds one line longer than itself, which the
    // reader hands on whole as no line a TNC prints.
    for (std::size_t i = count_; i > 0; --i) {
        if (ring_[(head_ + i - 1) % ring_.size()] == '\r') {
            count_ = i;
            return;
        }
    }
}

std::string ReceiveBuffer::take(int n) {
    const std::size_t count = std::min(count_, static_cast<std::size_t>(std::max(n, 0)));
    const std::size_t first = std::min(count, ring_.size() - head_);
    std::string out(ring_.data() + head_, first);
    out.append(ring_.data(), count - first);
    head_ = (head_ + count) % ring_.size();
    count_ -= count;
    return out;
}

bool ReceiveBuffer::take_overflow() {
    const bool was = overflow_;
    overflow_ = false;
    return was;
}
