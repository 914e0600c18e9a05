#pragma once
// Reading a text file the way the program's file code expects: whole lines,
// comma-separated fields and blank- or comma-separated numbers, with DOS line
// ends (CR LF, LF or a lone CR) and a Ctrl-Z treated as the end of the file.
// Shared by every file system so that they all read alike. Memory stays
// bounded whatever the file holds: a line or field longer than kMaxText keeps
// its first kMaxText characters and the rest of it is skipped (cut() tells),
// and no single read takes more than kMaxReadBytes bytes.

#include <array>
#include <cstddef>
#include <memory>
#include <string>

// Where the bytes come from: fill() returns how many it put in buf, 0 at the
// end, or -1 when the device failed.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual long fill(char* buf, std::size_t capacity) = 0;
};

class TextReader {
  public:
    static constexpr std::size_t kMaxText = 32767;
    // The most bytes one read takes; past them the text counts as ended. Far
    // more than any line of the station's files, so that one overlong line
    // is skipped and the lines after it are still read.
    static constexpr std::size_t kMaxReadBytes = 16u << 20;

    explicit TextReader(std::unique_ptr<ByteSource> source);

    // One line without its line end. 0, 62 past the end, 57 device failure.
    int read_line(std::string& line);
    // One field: blanks skipped, then up to a comma or the line end, which is
    // consumed. A field in double quotes may hold commas; the quotes are
    // removed and anything after the closing quote up to the next comma or
    // line end is skipped. An empty line is an empty field.
    int read_field(std::string& field);
    // One number: blanks and line ends before it are skipped, the number ends
    // at a blank, comma or line end, and the blanks after it and one comma or
    // line end are consumed; an empty item between two commas reads as 0.
    int read_number(float& value);
    // True when nothing is left to read.
    bool at_end();
    // True when the last line, field or number read was longer than kMaxText
    // and only its start was kept.
    bool cut() const { return cut_; }

  private:
    static constexpr int kEnd = -1;
    int peek();
    void advance();
    bool is_line_end(int c) const { return c == '\r' || c == '\n'; }
    void skip_blanks();
    void consume_line_end();
    int status() const { return failed_ ? 57 : 62; }

    std::unique_ptr<ByteSource> source_;
    std::array<char, 4096> buf_{};
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    std::size_t spent_ = 0;  // bytes taken by the read under way
    bool cut_ = false;
};
