#include "platform/kiss_port.h"

#include <algorithm>

#include "platform/ax25.h"

void KissChannel::from_tnc(std::string_view bytes) {
    for (char c : bytes) {
        if (!receiver_.feed(static_cast<unsigned char>(c))) continue;
        const auto d = ax25::decode_frame(receiver_.pop());
        // A TNC monitoring with the station's settings prints UI frames of
        // plain text; connected-mode frames and other protocols it keeps quiet.
        if (!d || !d->is_ui() || d->pid != ax25::kPidNoLayer3) {
            ++dropped_;
            continue;
        }
        if (heard_.size() == kiss::kMaxWaitingFrames) {
            heard_.pop_front();
            ++dropped_;
        }
        heard_.push_back(ax25::monitor_line(*d));
    }
}

std::string KissChannel::take_for_tnc() {
    std::string out;
    out.swap(outbox_);
    return out;
}

std::optional<std::string> KissChannel::next_due(double) {
    if (heard_.empty()) return std::nullopt;
    std::string line = std::move(heard_.front());
    heard_.pop_front();
    return line;
}

void KissChannel::station_sent(const sim::Frame& frame, double) {
    const auto bytes = ax25::encode_ui_frame(frame);
    if (!bytes) {
        ++refused_;
        return;
    }
    outbox_ += kiss::data_frame(*bytes, kiss_port_);
}

KissSerialPort::KissSerialPort(std::unique_ptr<SerialPort> link, std::string link_params,
                               int kiss_port)
    : link_(std::move(link)), link_params_(std::move(link_params)) {
    auto channel = std::make_unique<KissChannel>(kiss_port);
    channel_ = channel.get();
    // A KISS TNC is always listening: the interpreter starts in converse
    // mode with the monitor on, as a text-mode TNC is left by the station.
    tnc_ = std::make_unique<sim::TncSimulator>(std::move(channel));
}

int KissSerialPort::open(std::string_view params, int receive_buffer) {
    const std::string link_params = link_params_.empty() ? std::string(params) : link_params_;
    if (const int code = link_->open(link_params, kLinkBuffer); code != 0) return code;
    rx_.reset(receive_buffer);
    held_.clear();
    pending_error_ = 0;
    return 0;
}

void KissSerialPort::close() { link_->close(); }

void KissSerialPort::pump() {
    // What came from the TNC, also after the link was lost.
    for (int round = 0; round < 8; ++round) {
        const int waiting = link_->bytes_waiting();
        if (waiting <= 0) break;
        channel_->from_tnc(link_->read(waiting));
    }
    if (const int err = link_->take_error(); err != 0 && pending_error_ == 0) pending_error_ = err;
    // Into the station's buffer only as it has room, so that nothing is
    // cut; while much waits unread, the interpreter drops whole monitored
    // lines as a TNC does.
    if (held_.size() < kMostHeld) held_ += tnc_->to_station(0);
    const std::size_t room = static_cast<std::size_t>(rx_.capacity() - rx_.size());
    const std::size_t n = std::min(room, held_.size());
    rx_.push(std::string_view(held_).substr(0, n));
    held_.erase(0, n);
}

int KissSerialPort::bytes_waiting() {
    pump();
    return rx_.size();
}

std::string KissSerialPort::read(int n) {
    pump();
    return rx_.take(n);
}

int KissSerialPort::flush_to_tnc() {
    const std::string out = channel_->take_for_tnc();
    if (out.empty()) return 0;
    return link_->write(out);
}

int KissSerialPort::write(std::string_view bytes) {
    if (!link_->is_open()) return 57;
    tnc_->from_station(bytes, 0);
    return flush_to_tnc();
}

int KissSerialPort::take_error() {
    if (rx_.take_overflow()) return 69;
    const int err = pending_error_;
    pending_error_ = 0;
    return err;
}
