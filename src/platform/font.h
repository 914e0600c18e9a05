#pragma once
// Bitmap fonts for the text cells (8 pixels wide, 14 or 8 high) read from the
// console font files (PSF1 or PSF2, plain or gzip-compressed, with or without
// a Unicode table), and the PC character set as Unicode.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pc_charset {
// The Unicode code point shown for a byte of the PC character set (code page
// 437; 248 is the degree sign). Byte 0 gives U+0000, which shows as blank.
char32_t to_unicode(unsigned char c);
// The byte of the PC character set for a code point; -1 when it has none.
int from_unicode(char32_t u);
// UTF-8 text to PC bytes; characters the set lacks are dropped, and so are
// malformed sequences.
std::string from_utf8(std::string_view utf8);
// Decodes the UTF-8 character at s[i] and moves i past it; false (i moved
// one byte on) when the bytes there are malformed. i must be inside s.
bool next_utf8(std::string_view s, std::size_t& i, char32_t& u);
// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t u);
}  // namespace pc_charset

class Font {
  public:
    // A font whose glyphs are all blank (used when no font file can be read).
    explicit Font(int height = 14);

    // Reads a font from the bytes of a PSF1 or PSF2 file; false (and the font
    // left unchanged) when the bytes are not a usable font.
    bool parse(std::span<const std::uint8_t> bytes);
    // Reads a font file, gzip-compressed or not; false when it cannot be read.
    bool load(const std::string& path);

    int height() const { return height_; }
    bool blank() const { return glyphs_.empty(); }
    // The rows of the glyph for a byte of the PC character set, one byte per
    // row with the leftmost pixel in the high bit; height() rows.
    const std::uint8_t* pc_glyph(unsigned char c) const {
        return pc_rows_.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(height_);
    }

    // The shared fonts for the 14- and 8-line cells, read once from the
    // console fonts directory (blank glyphs when the files are missing).
    static const Font& ega();
    static const Font& cga();

  private:
    bool parse_psf1(std::span<const std::uint8_t> bytes);
    bool parse_psf2(std::span<const std::uint8_t> bytes);
    void build_pc_table();

    int height_;
    int row_bytes_ = 1;
    std::size_t glyph_count_ = 0;
    std::vector<std::uint8_t> glyphs_;  // glyph_count_ * height_ * row_bytes_ bytes
    std::unordered_map<char32_t, std::size_t> by_unicode_;
    std::vector<std::uint8_t> pc_rows_;  // 256 glyphs narrowed to one byte per row
};
