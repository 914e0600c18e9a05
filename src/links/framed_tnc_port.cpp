#include "links/framed_tnc_port.h"

#include <algorithm>

FramedTncPort::FramedTncPort(std::unique_ptr<SerialPort> link, std::string link_params,
                             std::unique_ptr<FrameTransport> transport, int link_buffer)
    : link_(std::move(link)), link_params_(std::move(link_params)), link_buffer_(link_buffer) {
    transport_ = transport.get();
    // Such a TNC is always listening: the interpreter starts in converse
    // mode with the monitor on, as a text-mode TNC is left by the station.
    tnc_ = std::make_unique<sim::TncSimulator>(std::move(transport));
}

int FramedTncPort::open(std::string_view params, int receive_buffer) {
    const std::string link_params = link_params_.empty() ? std::string(params) : link_params_;
    if (const int code = link_->open(link_params, link_buffer_); code != 0) return code;
    transport_->link_lost();  // nothing of the last link is joined to this one
    rx_.reset(receive_buffer);
    held_.clear();
    pending_error_ = 0;
    if (const std::string hello = transport_->greeting(); !hello.empty()) link_->write(hello);
    return 0;
}

void FramedTncPort::close() { link_->close(); }

void FramedTncPort::pump() {
    // What came from the device, also after the link was lost.
    for (int round = 0; round < 8; ++round) {
        const int waiting = link_->bytes_waiting();
        if (waiting <= 0) break;
        transport_->from_device(link_->read(waiting));
    }
    if (const int err = link_->take_error(); err != 0 && pending_error_ == 0) pending_error_ = err;
    // A frame cut off by the loss of the link never gets its end.
    if (!link_->is_open()) transport_->link_lost();
    flush_to_device();  // what the transport answers by itself (a keep-alive)
    // Into the station's buffer only as it has room, so that nothing is
    // cut; while much waits unread, the interpreter drops whole monitored
    // lines as a TNC does.
    if (held_.size() < kMostHeld) held_ += tnc_->to_station(0);
    const std::size_t room = static_cast<std::size_t>(rx_.capacity() - rx_.size());
    const std::size_t n = std::min(room, held_.size());
    rx_.push(std::string_view(held_).substr(0, n));
    held_.erase(0, n);
}

int FramedTncPort::bytes_waiting() {
    pump();
    return rx_.size();
}

std::string FramedTncPort::read(int n) {
    pump();
    return rx_.take(n);
}

int FramedTncPort::flush_to_device() {
    const std::string out = transport_->take_for_device();
    if (out.empty() || !link_->is_open()) return 0;
    return link_->write(out);
}

int FramedTncPort::write(std::string_view bytes) {
    if (!link_->is_open()) return 57;
    tnc_->from_station(bytes, 0);
    return flush_to_device();
}

int FramedTncPort::take_error() {
    if (rx_.take_overflow()) return 69;
    const int err = pending_error_;
    pending_error_ = 0;
    return err;
}
