#include "links/reconnecting_port.h"

#include <algorithm>
#include <cmath>

int ReconnectingPort::open(std::string_view params, int receive_buffer) {
    params_ = std::string(params);
    buffer_ = receive_buffer;
    const int code = inner_->open(params, receive_buffer);
    // A device not there yet (a network TNC that starts after the station)
    // is waited for as one that went away; the caller hears of the failure.
    wanted_ = code == 0 || code == 53;
    away_ = code != 0 && wanted_;
    lost_at_ = clock_.seconds();
    pause_ = kFirstPause;
    event_ = PortEvent::None;
    return code;
}

void ReconnectingPort::close() {
    wanted_ = false;
    away_ = false;
    inner_->close();
}

void ReconnectingPort::look() const {
    if (!wanted_) return;
    const float now = clock_.seconds();
    if (!away_) {
        if (inner_->is_open()) return;
        away_ = true;
        lost_at_ = now;
        pause_ = kFirstPause;
        event_ = PortEvent::Lost;
        return;
    }
    // An absolute difference, so that a pause across midnight still ends.
    if (std::fabs(now - lost_at_) < pause_) return;
    if (inner_->open(params_, buffer_) == 0) {
        away_ = false;
        pause_ = kFirstPause;
        event_ = PortEvent::Back;
        return;
    }
    lost_at_ = now;
    pause_ = std::min(pause_ * 2, kLongestPause);
}

bool ReconnectingPort::is_open() const {
    look();
    return inner_->is_open();
}

int ReconnectingPort::bytes_waiting() {
    const int n = inner_->bytes_waiting();
    look();
    return n;
}

std::string ReconnectingPort::read(int n) { return inner_->read(n); }

int ReconnectingPort::write(std::string_view bytes) {
    const int code = inner_->write(bytes);
    look();
    return code;
}

int ReconnectingPort::take_error() { return inner_->take_error(); }

PortEvent ReconnectingPort::take_event() {
    look();
    const PortEvent e = event_;
    event_ = PortEvent::None;
    return e;
}
