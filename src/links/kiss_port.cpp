#include "links/kiss_port.h"

#include "links/ax25.h"

void KissChannel::from_device(std::string_view bytes) {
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

std::string KissChannel::take_for_device() {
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
    // Nothing goes on the air before the station has given its call: the
    // TNC's own default is no call anybody may transmit with.
    if (frame.source == "NOCALL") {
        ++refused_;
        return;
    }
    const auto bytes = ax25::encode_ui_frame(frame);
    if (!bytes) {
        ++refused_;
        return;
    }
    outbox_ += kiss::data_frame(*bytes, kiss_port_);
}

KissSerialPort::KissSerialPort(std::unique_ptr<SerialPort> link, std::string link_params,
                               int kiss_port)
    : FramedTncPort(std::move(link), std::move(link_params),
                    std::make_unique<KissChannel>(kiss_port), kLinkBuffer) {}
