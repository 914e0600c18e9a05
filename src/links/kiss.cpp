/*
 * Wraps AX.25 frames for a KISS link and recovers them from its bytes. In the receiver a FEND
 * leads to Command, the right command byte to Data, and an escape passes through Escape back to
 * Data; whole frames queue until pop(). Whatever is wrong or unwanted leads to Skipping, which
 * lasts until the next FEND, so one bad frame does not spoil the one after it.
 */
#include "links/kiss.h"

namespace kiss {

// The bytes C0 DB become DB DC DB DD, so no FEND is left inside the data to end the frame early.
std::string escape(std::string_view data) {
    std::string out;
    out.reserve(data.size() + 8);
    for (char c : data) {
        const auto b = static_cast<unsigned char>(c);
        if (b == kFend) {
            out += static_cast<char>(kFesc);
            out += static_cast<char>(kTfend);
        } else if (b == kFesc) {
            out += static_cast<char>(kFesc);
            out += static_cast<char>(kTfesc);
        } else {
            out += c;
        }
    }
    return out;
}

std::string data_frame(std::string_view ax25, int port) {
    std::string out;
    out += static_cast<char>(kFend);
    // Port 3 gives 0x30: the port in the high nibble, command 0 in the low one.
    out += static_cast<char>((port & 0x0F) << 4);
    out += escape(ax25);
    out += static_cast<char>(kFend);
    return out;
}

void Receiver::drop() {
    if (state_ != State::Skipping) ++dropped_;
    frame_.clear();
    state_ = State::Skipping;
}

void Receiver::end_frame() {
    if (!frame_.empty()) {
        // With 64 frames waiting, the oldest makes room for the new one and counts as dropped.
        if (frames_.size() == kMaxWaitingFrames) {
            frames_.pop_front();
            ++dropped_;
        }
        frames_.push_back(std::move(frame_));
    }
    // A moved-from string has no guaranteed content, so it is emptied before reuse.
    frame_.clear();
}

bool Receiver::feed(unsigned char byte) {
    if (byte == kFend) {
        // Every FEND ends what came before and may start a frame: two FENDs
        // in a row are an empty frame, which is nothing.
        const bool complete = state_ == State::Data && !frame_.empty();
        if (complete) end_frame();
        // A FEND right after FESC leaves the escape unfinished; the frame is lost, but this FEND
        // still starts the next one.
        if (state_ == State::Escape) ++dropped_;
        frame_.clear();
        state_ = State::Command;
        return complete;
    }
    switch (state_) {
        case State::Hunting:
        case State::Skipping:
            return false;
        case State::Command:
            // Data (command 0) for our port; anything else is skipped.
            if (byte == (port_ << 4)) {
                // For port 2 only 0x20 gets here; 0x00 (another port) and 0x21 (another command)
                // are both skipped.
                state_ = State::Data;
            } else {
                drop();
            }
            return false;
        case State::Escape:
            if (byte == kTfend) {
                frame_ += static_cast<char>(kFend);
            } else if (byte == kTfesc) {
                frame_ += static_cast<char>(kFesc);
            } else {
                drop();  // no such escape: the frame is broken
                return false;
            }
            state_ = State::Data;
            break;
        case State::Data:
            if (byte == kFesc) {
                state_ = State::Escape;
                return false;
            }
            frame_ += static_cast<char>(byte);
            break;
    }
    // Checked after each byte added: 512 bytes pass, the 513th drops the frame.
    if (frame_.size() > kMaxFrame) drop();
    return false;
}

void Receiver::feed(std::string_view bytes) {
    for (char c : bytes) feed(static_cast<unsigned char>(c));
}

// Whole frames already queued stay for pop(). A link lost before the command byte costs no frame
// and is not counted.
void Receiver::cut() {
    if (state_ == State::Data || state_ == State::Escape) ++dropped_;
    frame_.clear();
    state_ = State::Hunting;
}

std::string Receiver::pop() {
    // Empty frames are never queued, so an empty result means that none was waiting.
    if (frames_.empty()) return {};
    std::string f = std::move(frames_.front());
    frames_.pop_front();
    return f;
}

}  // namespace kiss
