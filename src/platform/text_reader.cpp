/*
 * Turns a stream of bytes into lines, fields and numbers, one byte at a time. The reads look at
 * the next byte with peek(), which refills the buffer when it runs dry, and take it with
 * advance(), which counts it against the limit for that read. Once ended_ is set it stays set, so
 * each later read returns 57 or 62 through status().
 */
#include "platform/text_reader.h"

#include "base/text.h"

namespace {
constexpr int kCtrlZ = 0x1A;

// Keeps a character while the text has room; false when it had none.
bool keep(std::string& out, int c) {
    if (out.size() >= TextReader::kMaxText) return false;
    out.push_back(static_cast<char>(c));
    return true;
}
}  // namespace

TextReader::TextReader(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

int TextReader::peek() {
    if (pos_ == len_) {
        if (ended_) return kEnd;
        const long got = source_ ? source_->fill(buf_.data(), buf_.size()) : 0;
        if (got <= 0) {
            ended_ = true;
            failed_ = got < 0;
            return kEnd;
        }
        pos_ = 0;
        len_ = static_cast<std::size_t>(got);
    }
    // The cast keeps byte 0xFF at 255; as a signed char it would be -1, the same as kEnd, and end
    // the text early.
    const int c = static_cast<unsigned char>(buf_[pos_]);
    if (c == kCtrlZ) {
        // DOS editors end text files with Ctrl-Z: nothing after it is text.
        ended_ = true;
        // Emptying the buffer makes later calls stop at the ended_ test instead of reading on past
        // the Ctrl-Z.
        pos_ = len_ = 0;
        return kEnd;
    }
    return c;
}

bool TextReader::at_end() { return peek() == kEnd; }

void TextReader::advance() {
    ++pos_;
    // A line, field or number that runs on without end (a device posing as a
    // file) ends the text: no read goes on for ever.
    if (++spent_ > kMaxReadBytes) {
        ended_ = true;
        pos_ = len_ = 0;
    }
}

void TextReader::skip_blanks() {
    for (int c = peek(); c == ' ' || c == '\t'; c = peek()) advance();
}

void TextReader::consume_line_end() {
    const int c = peek();
    if (c == '\n') {
        advance();
    } else if (c == '\r') {
        advance();
        if (peek() == '\n') advance();
    }
}

// A last line without a line end still returns 0. So does a line broken off by a device failure
// after its first byte; the 57 comes with the next call.
int TextReader::read_line(std::string& line) {
    spent_ = 0;
    cut_ = false;
    line.clear();
    if (peek() == kEnd) return status();
    for (int c = peek(); c != kEnd && !is_line_end(c); c = peek()) {
        if (!keep(line, c)) cut_ = true;
        advance();
    }
    consume_line_end();
    return 0;
}

int TextReader::read_field(std::string& field) {
    spent_ = 0;
    cut_ = false;
    field.clear();
    skip_blanks();
    int c = peek();
    if (c == kEnd) return status();
    if (c == '"') {
        advance();
        for (c = peek(); c != kEnd && c != '"' && !is_line_end(c); c = peek()) {
            if (!keep(field, c)) cut_ = true;
            advance();
        }
        if (c == '"') advance();
        // From "A,B"x,5 the first read gives A,B, skips the x and takes the comma, so the next
        // gives 5.
        for (c = peek(); c != kEnd && c != ',' && !is_line_end(c); c = peek()) advance();
    } else {
        for (; c != kEnd && c != ',' && !is_line_end(c); c = peek()) {
            if (!keep(field, c)) cut_ = true;
            advance();
        }
    }
    if (peek() == ',') {
        advance();
    } else {
        consume_line_end();
    }
    return 0;
}

int TextReader::read_number(float& value) {
    spent_ = 0;
    cut_ = false;
    value = 0;
    int c = peek();
    // Unlike read_field, this passes over empty lines.
    while (c == ' ' || c == '\t' || is_line_end(c)) {
        advance();
        c = peek();
    }
    if (c == kEnd) return status();
    std::string token;
    for (; c != kEnd && c != ' ' && c != '\t' && c != ',' && !is_line_end(c); c = peek()) {
        if (!keep(token, c)) cut_ = true;
        advance();
    }
    skip_blanks();
    if (peek() == ',') {
        advance();
    } else {
        consume_line_end();
    }
    value = text::val(token);
    return 0;
}
