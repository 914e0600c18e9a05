/*
 * Loads console bitmap fonts and translates between the PC character set and Unicode. load() reads
 * a file whole, parse() picks a format by its magic bytes, and that format's parser maps code
 * points to glyphs, then has build_pc_table() fill pc_rows_ with one byte per row for each PC
 * character. The parsers change the font only after their checks pass, so a refused file leaves it
 * as it was.
 */
#include "platform/font.h"

#include <zlib.h>

#include <algorithm>

namespace pc_charset {
namespace {
// The position is the PC character code: entry 1 holds 0x263A, which is what to_unicode(1)
// returns.
constexpr char32_t kTable[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};
}  // namespace

// Decodes the character at i, which must be below s.size(). Success moves i past the whole
// sequence; failure moves it one byte, so a caller's loop always gets on and tries again at the
// next byte. After a failure u may hold a partial value and must not be used.
bool next_utf8(std::string_view s, std::size_t& i, char32_t& u) {
    const auto lead = static_cast<unsigned char>(s[i]);
    int extra = 0;
    if (lead < 0x80) {
        u = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, u = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, u = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, u = lead & 0x07u;
    } else {
        ++i;  // a stray continuation byte or an invalid lead
        return false;
    }
    std::size_t j = i + 1;
    for (int k = 0; k < extra; ++k, ++j) {
        if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        // Each continuation byte adds six low bits: C3 A9 starts as 3 and becomes 3 << 6 | 0x29 =
        // 0xE9.
        u = (u << 6) | (static_cast<unsigned char>(s[j]) & 0x3Fu);
    }
    i = j;
    return true;
}

char32_t to_unicode(unsigned char c) { return kTable[c]; }

int from_unicode(char32_t u) {
    if (u >= 0x20 && u < 0x7F) return static_cast<int>(u);
    static const std::unordered_map<char32_t, int> reverse = [] {
        std::unordered_map<char32_t, int> m;
        // Counting down lets the lowest code win should two share a code point. Code 0 is left
        // out, so U+0000 gives -1.
        for (int i = 255; i >= 1; --i) m[kTable[i]] = i;
        return m;
    }();
    const auto it = reverse.find(u);
    return it == reverse.end() ? -1 : it->second;
}

// Malformed bytes and characters without a PC code are dropped, so the result can be shorter than
// the text looks.
std::string from_utf8(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    char32_t u = 0;
    while (i < utf8.size()) {
        if (!next_utf8(utf8, i, u)) continue;
        const int pc = from_unicode(u);
        if (pc >= 0) out.push_back(static_cast<char>(pc));
    }
    return out;
}

void append_utf8(std::string& out, char32_t u) {
    auto put = [&out](char32_t v) { out.push_back(static_cast<char>(v)); };
    if (u < 0x80) {
        put(u);
    } else if (u < 0x800) {
        put(0xC0 | (u >> 6));
        put(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        // For example 0x2588 becomes E2 96 88: the top 4 bits, then two groups of 6.
        put(0xE0 | (u >> 12));
        put(0x80 | ((u >> 6) & 0x3F));
        put(0x80 | (u & 0x3F));
    } else {
        put(0xF0 | (u >> 18));
        put(0x80 | ((u >> 12) & 0x3F));
        put(0x80 | ((u >> 6) & 0x3F));
        put(0x80 | (u & 0x3F));
    }
}
}  // namespace pc_charset

namespace {
constexpr std::size_t kMaxFontFile = 4u << 20;  // console fonts are a few kilobytes

// Puts the lowest byte first whatever the host's byte order. The caller must make sure that four
// bytes exist at `at`.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}
}  // namespace

// The height is held to the 1 to 32 rows the parsers also accept. The rows start at zero, so a
// font never loaded draws blanks of the right height.
Font::Font(int height) : height_(std::clamp(height, 1, 32)) {
    pc_rows_.assign(256u * static_cast<std::size_t>(height_), 0);
}

// The length tests cover the fixed header fields each parser reads before it makes checks of its
// own.
bool Font::parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) return parse_psf1(bytes);
    if (bytes.size() >= 32 && le32(bytes, 0) == 0x864AB572u) return parse_psf2(bytes);
    return false;
}

// PSF1: magic, mode (1: 512 glyphs, 2 or 4: a Unicode table follows), glyph
// height; glyphs of one byte per row; the table lists for each glyph its code
// points as 16-bit values, 0xFFFE before combining sequences, 0xFFFF at the end.
bool Font::parse_psf1(std::span<const std::uint8_t> bytes) {
    const int mode = bytes[2];
    const int height = bytes[3];
    const std::size_t count = (mode & 1) ? 512 : 256;
    const std::size_t size = count * static_cast<std::size_t>(height);
    if (height < 1 || height > 32 || bytes.size() < 4 + size) return false;
    std::unordered_map<char32_t, std::size_t> map;
    if (mode & 6) {
        std::size_t at = 4 + size, glyph = 0;
        bool in_sequence = false;
        // A table that ends early is no error: the glyphs it does not reach just get no code
        // point.
        while (glyph < count && at + 1 < bytes.size()) {
            const char32_t v = static_cast<char32_t>(bytes[at] | bytes[at + 1] << 8);
            at += 2;
            if (v == 0xFFFF) {
                ++glyph;
                in_sequence = false;
            } else if (v == 0xFFFE) {
                // Values after this describe combinations, not single characters, so they are
                // skipped until the glyph's end mark.
                in_sequence = true;
            } else if (!in_sequence) {
                // emplace keeps the first glyph listed for a code point.
                map.emplace(v, glyph);
            }
        }
    }
    height_ = height;
    row_bytes_ = 1;
    glyph_count_ = count;
    glyphs_.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<std::ptrdiff_t>(size));
    by_unicode_ = std::move(map);
    build_pc_table();
    return true;
}

// PSF2: a 32-byte little-endian header (magic, version, header size, flags,
// glyph count, bytes per glyph, height, width); the Unicode table gives each
// glyph's characters in UTF-8, 0xFE before sequences, 0xFF at the end.
bool Font::parse_psf2(std::span<const std::uint8_t> bytes) {
    const std::uint32_t header = le32(bytes, 8), flags = le32(bytes, 12);
    const std::uint32_t count = le32(bytes, 16), per_glyph = le32(bytes, 20);
    const std::uint32_t height = le32(bytes, 24), width = le32(bytes, 28);
    // These limits also keep the sizes below from overflowing: at most 8 * 32 = 256 bytes a glyph
    // and 65536 glyphs, or 16 MB.
    if (height < 1 || height > 32 || width < 1 || width > 64 || count == 0 || count > 65536)
        return false;
    // Rows are padded to whole bytes: a width of 12 takes 2.
    const std::uint32_t row_bytes = (width + 7) / 8;
    if (per_glyph != row_bytes * height || header < 32 || header > bytes.size()) return false;
    const std::size_t size = static_cast<std::size_t>(count) * per_glyph;
    // The header is known to fit by now, so the subtraction cannot wrap below zero.
    if (bytes.size() - header < size) return false;
    std::unordered_map<char32_t, std::size_t> map;
    if (flags & 1) {
        const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::size_t at = header + size, glyph = 0;
        bool in_sequence = false;
        while (glyph < count && at < bytes.size()) {
            const std::uint8_t b = bytes[at];
            // 0xFF and 0xFE never occur in UTF-8, so they can be tested before decoding. Nor can a
            // cut-off character swallow one, as neither is a continuation byte.
            if (b == 0xFF) {
                ++glyph, ++at;
                in_sequence = false;
                continue;
            }
            if (b == 0xFE) {
                in_sequence = true, ++at;
                continue;
            }
            char32_t u = 0;
            const bool good = pc_charset::next_utf8(all, at, u);
            // next_utf8 has already moved `at`, even for a bad byte, so the loop cannot stall
            // here.
            if (!good || in_sequence) continue;
            map.emplace(u, glyph);
        }
    }
    height_ = static_cast<int>(height);
    row_bytes_ = static_cast<int>(row_bytes);
    glyph_count_ = count;
    glyphs_.assign(bytes.begin() + header,
                   bytes.begin() + static_cast<std::ptrdiff_t>(header + size));
    by_unicode_ = std::move(map);
    build_pc_table();
    return true;
}

// Narrows the 256 glyphs of the PC character set to one byte (the leftmost
// eight pixels) per row. Without a Unicode table the font is taken to be in
// PC order; a character the font lacks stays blank.
void Font::build_pc_table() {
    const auto h = static_cast<std::size_t>(height_);
    const auto rb = static_cast<std::size_t>(row_bytes_);
    pc_rows_.assign(256u * h, 0);
    // Code 0 is skipped and stays blank.
    for (int c = 1; c < 256; ++c) {
        std::size_t index = static_cast<std::size_t>(c);
        if (!by_unicode_.empty()) {
            const auto it = by_unicode_.find(pc_charset::to_unicode(static_cast<unsigned char>(c)));
            if (it == by_unicode_.end()) continue;
            index = it->second;
        }
        // In PC order a font of fewer than 256 glyphs runs out here; the remaining characters stay
        // blank.
        if (index >= glyph_count_) continue;
        // Glyphs lie end to end, rb bytes a row: with h 16 and rb 2, row 5 of glyph 3 starts at (3
        // * 16 + 5) * 2 = 106.
        for (std::size_t r = 0; r < h; ++r)
            pc_rows_[static_cast<std::size_t>(c) * h + r] = glyphs_[(index * h + r) * rb];
    }
}

bool Font::load(const std::string& path) {
    // gzopen also reads files that are not compressed, so plain fonts load too.
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<std::uint8_t> data;
    std::uint8_t buf[16384];
    int n = 0;
    bool ok = true;
    while ((n = gzread(f, buf, sizeof buf)) > 0) {
        data.insert(data.end(), buf, buf + n);
        // The limit applies to the unpacked size and is tested after each block, so a small file
        // that expands hugely is given up early.
        if (data.size() > kMaxFontFile) {
            ok = false;
            break;
        }
    }
    // gzread returns a negative count on an error; what was read before it is then not parsed.
    if (n < 0) ok = false;
    gzclose(f);
    return ok && parse(data);
}

// Loaded on the first call and shared from then on. When the file cannot be loaded, the 14 blank
// rows from the constructor remain.
const Font& Font::ega() {
    static const Font font = [] {
        Font f(14);
        f.load("/usr/share/consolefonts/Uni2-VGA14.psf.gz");
        return f;
    }();
    return font;
}

// Works as ega() does, with 8 blank rows to fall back on.
const Font& Font::cga() {
    static const Font font = [] {
        Font f(8);
        f.load("/usr/share/consolefonts/Uni2-VGA8.psf.gz");
        return f;
    }();
    return font;
}
