// The screen's modes, its text grid drawn into the pixels, and screenshots.
// The drawing primitives are in display_graphics.cpp.
#include "platform/display.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/display_runs.h"
#include "platform/font.h"
#include "platform/png_writer.h"

namespace {
// The masks of the glyph rows: byte b (in memory order) of entry v is 0xFF
// when bit 7 - b of v is set.
constexpr std::array<std::uint64_t, 256> kGlyphRowMasks = [] {
    std::array<std::uint64_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned b = 0; b < 8; ++b)
            if (v & (0x80u >> b)) t[v] |= std::uint64_t{0xFF} << (8 * b);
    return t;
}();
// The characters print treats as controls: they end a run of glyphs.
constexpr std::array<bool, 256> kEndsRun = [] {
    std::array<bool, 256> t{};
    t['\r'] = t['\n'] = t['\a'] = t['\t'] = true;
    return t;
}();
// The key of a cell without a pixel of foreground, and of glyph c in these
// colours without c (see cell_key).
constexpr Display::CellKey blank_key(std::uint8_t bg) {
    return 0x01000000u | (Display::CellKey{bg} << 16);
}
constexpr Display::CellKey glyph_key(std::uint8_t fg, std::uint8_t bg) {
    return 0x02000000u | (Display::CellKey{bg} << 16) | (Display::CellKey{fg} << 8);
}
static_assert(std::endian::native == std::endian::little,
              "the glyph masks and the words run_end reads are little-endian");

// memcpy for the short runs and whole rows print mostly copies, without a call.
void copy_run(unsigned char* to, const char* from, std::size_t count) {
    auto chunk = [&](auto size, std::size_t at) {
        std::array<char, decltype(size)::value> bytes;
        std::memcpy(bytes.data(), from + at, bytes.size());
        std::memcpy(to + at, bytes.data(), bytes.size());
    };
    if (count >= 16 && count <= 80) {
        // Sixteen at a time, the last sixteen overlapping the ones before.
        for (std::size_t at = 0; at + 16 < count; at += 16)
            chunk(std::integral_constant<std::size_t, 16>{}, at);
        chunk(std::integral_constant<std::size_t, 16>{}, count - 16);
    } else if (count >= 8 && count < 16) {
        chunk(std::integral_constant<std::size_t, 8>{}, 0);
        chunk(std::integral_constant<std::size_t, 8>{}, count - 8);
    } else if (count >= 4 && count < 8) {
        chunk(std::integral_constant<std::size_t, 4>{}, 0);
        chunk(std::integral_constant<std::size_t, 4>{}, count - 4);
    } else if (count < 4) {
        for (std::size_t k = 0; k < count; ++k) to[k] = static_cast<unsigned char>(from[k]);
    } else {
        std::memcpy(to, from, count);
    }
}

// Where a run of glyphs from `from` ends: the first control character print
// handles in [from, stop), or stop. Every control is below 14, so only the
// bytes below 14 are looked at closer, found sixteen (or eight) at a time.
std::size_t run_end(std::string_view text, std::size_t from, std::size_t stop) {
    const char* s = text.data();
    // The first control among the bytes at k + the set bits of `low` (one
    // bit or byte each), or stop.
    auto first_control = [&](std::size_t k, auto low, int bits_per_byte) -> std::size_t {
        for (; low != 0; low &= low - 1) {
            const std::size_t at =
                k + static_cast<std::size_t>(std::countr_zero(low) / bits_per_byte);
            if (kEndsRun[static_cast<unsigned char>(s[at])]) return at;
        }
        return stop;
    };
#if defined(__SSE2__)
    // Sixteen at a time: a byte is below 14 when the smaller of it and 13 is itself.
    const __m128i thirteen = _mm_set1_epi8(13);
    auto below_14 = [&](std::size_t k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, thirteen), v)));
    };
    constexpr std::size_t kStep = 16;
    constexpr int kBitsPerByte = 1;
#else
    // Eight at a time: the high bit of each byte below 14 (exact for every byte: no carries).
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
    auto below_14 = [&](std::size_t k) {
        std::uint64_t w;
        std::memcpy(&w, s + k, 8);
        return ~(((w & kLow7) + 0x7272727272727272ull) | w) & kHigh;
    };
    constexpr std::size_t kStep = 8;
    constexpr int kBitsPerByte = 8;
#endif
    std::size_t at = from;
    for (; at + kStep <= stop; at += kStep) {
        const auto low = below_14(at);
        if (low != 0) {
            const std::size_t k = first_control(at, low, kBitsPerByte);
            if (k != stop) return k;
        }
    }
    if (at == stop) return stop;
    if (stop - from >= kStep) {
        // The last bytes as the end of a block that overlaps the ones looked at.
        const std::size_t block_at = stop - kStep;
        const auto low =
            below_14(block_at) & (~decltype(below_14(0)){0} << (kBitsPerByte * (at - block_at)));
        return first_control(block_at, low, kBitsPerByte);
    }
    for (; at < stop; ++at)
        if (kEndsRun[static_cast<unsigned char>(s[at])]) return at;
    return stop;
}
}  // namespace

Display::Display(std::unique_ptr<Presenter> presenter) : presenter_(std::move(presenter)) {
    place_window(0);
    for (auto& r : cells_) r.fill(' ');
    set_cell_geometry();
    if (presenter_) presenter_->attach(this);
    set_mode(DisplayMode::Ega);
}

Display::~Display() {
    if (presenter_) presenter_->attach(nullptr);
}

bool Display::set_mode(DisplayMode mode) {
    if (presenter_ && !presenter_->supports(mode)) return false;
    mode_ = mode;
    set_cell_geometry();
    place_window(0);
    cls();
    return true;
}

void Display::place_window(std::size_t first_row) {
    pixel_store_.resize(2 * pixel_count());
    pixels_ = pixel_store_.data() + first_row * static_cast<std::size_t>(width());
}

void Display::set_cell_geometry() {
    const int h = cell_height();
    for (int y = 0; y < static_cast<int>(cell_row_of_y_.size()); ++y)
        cell_row_of_y_[static_cast<std::size_t>(y)] =
            static_cast<std::uint8_t>(std::min(y / h, kTextRows - 1));
    const Font& font = mode_ == DisplayMode::Ega ? Font::ega() : Font::cga();
    font_ = &font;
    for (int c = 0; c < 256; ++c) {
        const std::uint8_t* glyph = font.pc_glyph(static_cast<unsigned char>(c));
        blank_glyph_[static_cast<std::size_t>(c)] =
            std::all_of(glyph, glyph + font.height(), [](std::uint8_t row) { return row == 0; });
    }
    blank_bits_.fill(0);
    for (int c = 0; c < 256; ++c)
        if (blank_glyph_[static_cast<std::size_t>(c)])
            blank_bits_[static_cast<std::size_t>((c >> 7) * 16 + (c & 15))] |=
                static_cast<std::uint8_t>(1u << ((c >> 4) & 7));
    run_keys_colours_ = kNoRunKeys;
    drop_waiting_cells(kUnknown);
}

void Display::drop_waiting_cells(CellKey drawn_key) {
    drawn_.fill(drawn_key);
    wanted_.fill(kUnknown);
    waiting_in_row_.fill(0);
    waiting_ = 0;
}

// Cells whose pixels are all background have one key whatever the glyph.
Display::CellKey Display::cell_key(unsigned char c, std::uint8_t fg, std::uint8_t bg) const {
    if (fg == bg || blank_glyph_[c]) return blank_key(bg);
    return glyph_key(fg, bg) | c;
}

bool Display::add_row_overlay_in_general(CellKey& key, int row, std::uint8_t colour) {
    if (key == kUnknown) return false;
    const auto entry =
        static_cast<std::uint16_t>(0x8000u | (static_cast<unsigned>(row) << 4) | colour);
    auto first = static_cast<std::uint16_t>(key >> 32),
         second = static_cast<std::uint16_t>(key >> 48);
    auto row_of = [](std::uint16_t e) { return static_cast<unsigned>((e >> 4) & 0x1F); };
    if (first != 0 && row_of(first) == static_cast<unsigned>(row)) {
        first = entry;
    } else if (second != 0 && row_of(second) == static_cast<unsigned>(row)) {
        second = entry;
    } else if (first == 0) {
        first = entry;
    } else if (second == 0) {
        second = entry;
    } else {
        return false;
    }
    if (second != 0 && (first == 0 || row_of(second) < row_of(first))) std::swap(first, second);
    key = (key & 0xFFFFFFFFull) | (CellKey{first} << 32) | (CellKey{second} << 48);
    return true;
}

void Display::new_line() {
    col_ = 1;
    if (row_ == kTextRows) {
        scroll_up();
    } else {
        ++row_;
    }
}

void Display::print(std::string_view text, bool line_end) {
    ++version_;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            new_line();
            continue;
        }
        if (c == '\a') continue;
        if (col_ > kTextCols) new_line();
        if (c == '\t') {
            const int stop = std::min(((col_ - 1) / 8 + 1) * 8 + 1, kTextCols + 1);
            while (col_ < stop) draw_char(row_, col_++, ' ');
            continue;
        }
        // A run of glyphs on this row, its colours worked out once.
        const std::uint8_t fg = ink(fg_), bg = ink(bg_);
        // set_cell for each glyph of the run, its counts added up once.
        const auto r = static_cast<std::size_t>(row_ - 1);
        unsigned char* shadow = cells_[r].data();
        CellKey* wanted = &wanted_[r * kTextCols];
        const CellKey* drawn = &drawn_[r * kTextCols];
        // The run: up to the next control character or the end of the row.
        const std::size_t row_end = i + static_cast<std::size_t>(kTextCols + 1 - col_);
        const std::size_t end = run_end(text, i + 1, std::min(text.size(), row_end));
        const auto first = static_cast<std::size_t>(col_ - 1);
        const std::size_t count = end - i;
        const char* glyphs = text.data() + i;
        copy_run(shadow + first, glyphs, count);
        wanted += first;
        drawn += first;
        // How many cells of the run waited before (a whole row's count is
        // kept) and how many already show their new glyph; the others wait.
        int waited = 0, shown_already = 0;
        auto store = [&](auto key_of) {
            auto run = [&](auto count_waited) {
                std::size_t k = 0;
                if (count >= 16) {
                    const display_runs::RunColours colours{glyph_key(fg, bg), blank_key(bg),
                                                           fg == bg, &blank_bits_};
                    k = display_runs::store_wide(reinterpret_cast<const unsigned char*>(glyphs),
                                                 count, wanted, drawn, colours, count_waited,
                                                 shown_already, waited);
                }
#if defined(__SSE2__)
                // (A few cells go one at a time: summing the lanes costs more.)
                if (count - k >= 8) {
                    const std::size_t pairs_from = k;
                    // Two cells at a time and without branches, which would guess
                    // wrong wherever shown and changed cells mix: a key is 64
                    // bits, equal where both halves are.
                    const __m128i zero = _mm_setzero_si128();
                    __m128i shown2 = zero, idle2 = zero;  // each lane counts down
                    auto equal64 = [](__m128i a, __m128i b) {
                        const __m128i e = _mm_cmpeq_epi32(a, b);
                        return _mm_and_si128(e, _mm_shuffle_epi32(e, 0xB1));
                    };
                    for (; k + 2 <= count; k += 2) {
                        const __m128i key = _mm_set_epi64x(
                            static_cast<long long>(
                                key_of(static_cast<unsigned char>(glyphs[k + 1]))),
                            static_cast<long long>(key_of(static_cast<unsigned char>(glyphs[k]))));
                        auto* const wants = reinterpret_cast<__m128i*>(wanted + k);
                        if (count_waited)
                            idle2 = _mm_add_epi64(idle2, equal64(_mm_loadu_si128(wants), zero));
                        const __m128i shows = equal64(
                            key, _mm_loadu_si128(reinterpret_cast<const __m128i*>(drawn + k)));
                        _mm_storeu_si128(wants, _mm_andnot_si128(shows, key));
                        shown2 = _mm_add_epi64(shown2, shows);
                    }
                    auto lanes = [](__m128i v) {
                        return static_cast<int>(
                            -(_mm_cvtsi128_si64(v) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v))));
                    };
                    shown_already += lanes(shown2);
                    if (count_waited) waited += static_cast<int>(k - pairs_from) - lanes(idle2);
                }
#endif
                for (; k < count; ++k) {
                    const CellKey key = key_of(static_cast<unsigned char>(glyphs[k]));
                    if (count_waited) waited += wanted[k] != kUnknown;
                    // Nothing to draw when it shows this already.
                    const bool shown = key == drawn[k];
                    wanted[k] = shown ? kUnknown : key;
                    shown_already += shown;
                }
            };
            if (count == kTextCols) {
                waited = waiting_in_row_[r];
                run(std::false_type{});
            } else {
                run(std::true_type{});
            }
        };
        if (count >= 24) {
            // A long run looks its keys up in a table made for these colours.
            const std::uint32_t colours = (std::uint32_t{fg} << 8) | bg;
            if (run_keys_colours_ != colours) {
                for (int g = 0; g < 256; ++g)
                    run_keys_[static_cast<std::size_t>(g)] =
                        cell_key(static_cast<unsigned char>(g), fg, bg);
                run_keys_colours_ = colours;
            }
            store([&](unsigned char g) { return run_keys_[g]; });
        } else {
            store([&](unsigned char g) { return cell_key(g, fg, bg); });
        }
        const int change = static_cast<int>(count) - shown_already - waited;
        col_ += static_cast<int>(count);
        i = end - 1;
        waiting_in_row_[r] += change;
        waiting_ += change;
    }
    if (line_end) new_line();
}

void Display::tab(int col) {
    ++version_;
    col = std::clamp(col, 1, kTextCols);
    if (col_ > col && row_ < kTextRows) new_line();  // never scrolls from the bottom row
    while (col_ < col) draw_char(row_, col_++, ' ');
}

void Display::color(int foreground, int background) {
    if (foreground >= 0) fg_ = foreground & 15;
    if (background >= 0) bg_ = background & 15;
}

void Display::cls() {
    ++version_;
    std::fill_n(pixels_, pixel_count(), ink(bg_));
    for (auto& r : cells_) r.fill(' ');
    drop_waiting_cells(cell_key(' ', ink(bg_), ink(bg_)));
    row_ = col_ = 1;
}

void Display::text_screen(bool on) {
    text_screen_ = on;
    cls();
}

void Display::draw_char(int row, int col, unsigned char c) {
    set_cell(row, col, c, cell_key(c, ink(fg_), ink(bg_)));
}

void Display::set_cell(int row, int col, unsigned char c, CellKey key) {
    cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)] = c;
    const auto cell = static_cast<std::size_t>((row - 1) * kTextCols + col - 1);
    CellKey& wanted = wanted_[cell];
    const bool was_waiting = wanted != kUnknown;
    wanted = key == drawn_[cell] ? kUnknown : key;  // nothing to draw when it shows this already
    const int change = (wanted != kUnknown) - was_waiting;
    waiting_in_row_[static_cast<std::size_t>(row - 1)] += change;
    waiting_ += change;
}

void Display::settle_cells(int x1, int y1, int x2, int y2) const {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x2 < 0 || y2 < 0 || x1 >= width() || y1 >= height()) return;
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    x2 = std::min(x2, width() - 1), y2 = std::min(y2, height() - 1);
    const int r1 = cell_row_of_y_[static_cast<std::size_t>(y1)];
    const int r2 = cell_row_of_y_[static_cast<std::size_t>(y2)];
    for (int r = r1; r <= r2; ++r) settle_row(r, x1 >> 3, x2 >> 3);
}

// Draws the glyph a cell waits for into the pixels.
void Display::draw_cell(std::size_t cell) const {
    const CellKey key = wanted_[cell];
    wanted_[cell] = kUnknown;
    drawn_[cell] = key;
    --waiting_in_row_[cell / kTextCols];
    --waiting_;
    const auto c = static_cast<unsigned char>(key & 0xFF);
    const auto fg = static_cast<std::uint8_t>((key >> 8) & 15);
    const auto bg = static_cast<std::uint8_t>((key >> 16) & 15);
    const bool blank = (key & 0x01000000u) != 0;
    const std::uint8_t* glyph = font_->pc_glyph(c);
    const int h = cell_height();
    const int glyph_rows = blank ? 0 : std::min(h, font_->height());
    const auto x0 = static_cast<std::size_t>(cell % kTextCols) * 8;
    const auto y0 = static_cast<std::size_t>(cell / kTextCols) * static_cast<std::size_t>(h);
    std::uint8_t* out = pixels_ + y0 * static_cast<std::size_t>(width()) + x0;
    const auto stride = static_cast<std::size_t>(width());
    // Eight pixels at a time: each glyph row's bits pick foreground or
    // background bytes through a mask of 0xFF/0x00 bytes; rows without a
    // glyph row are background.
    const std::uint64_t bg8 = 0x0101010101010101ull * bg;
    const std::uint64_t flip8 = 0x0101010101010101ull * (fg ^ bg);  // background to foreground
    auto glyph_rows_of = [&](auto rows) {
        for (int r = 0; r < rows; ++r, out += stride) {
            const std::uint64_t eight = bg8 ^ (flip8 & kGlyphRowMasks[glyph[r]]);
            std::memcpy(out, &eight, 8);
        }
    };
    if (glyph_rows == 14) {  // every row of a cell of the 14-line font
#if defined(__SSE2__)
        // Two rows at a time: each glyph byte spread over the eight bytes of
        // its row by unpacking it with itself, its pixels picked out by
        // their bits. Rows 0-7 come from the first eight bytes, 8-13 from
        // bytes 6-13.
        const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(glyph));
        const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(glyph + 6));
        const __m128i low2 = _mm_unpacklo_epi8(low, low), high2 = _mm_unpacklo_epi8(high, high);
        const __m128i rows0to3 = _mm_unpacklo_epi16(low2, low2);
        const __m128i rows4to7 = _mm_unpackhi_epi16(low2, low2);
        const __m128i rows6to9 = _mm_unpacklo_epi16(high2, high2);
        const __m128i rows10to13 = _mm_unpackhi_epi16(high2, high2);
        const __m128i bits = _mm_set1_epi64x(0x0102040810204080ll);
        const __m128i bg16 = _mm_set1_epi64x(static_cast<long long>(bg8));
        const __m128i flip16 = _mm_set1_epi64x(static_cast<long long>(flip8));
        auto two_rows = [&](__m128i rows, std::size_t first) {
            const __m128i set = _mm_cmpeq_epi8(_mm_and_si128(rows, bits), bits);
            const __m128i eight = _mm_xor_si128(bg16, _mm_and_si128(flip16, set));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + first * stride), eight);
            _mm_storeh_pd(reinterpret_cast<double*>(out + (first + 1) * stride),
                          _mm_castsi128_pd(eight));
        };
        two_rows(_mm_unpacklo_epi32(rows0to3, rows0to3), 0);
        two_rows(_mm_unpackhi_epi32(rows0to3, rows0to3), 2);
        two_rows(_mm_unpacklo_epi32(rows4to7, rows4to7), 4);
        two_rows(_mm_unpackhi_epi32(rows4to7, rows4to7), 6);
        two_rows(_mm_unpackhi_epi32(rows6to9, rows6to9), 8);
        two_rows(_mm_unpacklo_epi32(rows10to13, rows10to13), 10);
        two_rows(_mm_unpackhi_epi32(rows10to13, rows10to13), 12);
        out += 14 * stride;
#else
        glyph_rows_of(std::integral_constant<int, 14>{});
#endif
    } else {
        glyph_rows_of(glyph_rows);
    }
    for (int r = glyph_rows; r < h; ++r, out += stride) std::memcpy(out, &bg8, 8);
    // Then the level lines drawn across it since.
    for (const int shift : {32, 48}) {
        const auto entry = static_cast<unsigned>((key >> shift) & 0xFFFF);
        if (entry == 0) continue;
        const auto row = static_cast<std::size_t>((entry >> 4) & 0x1F);
        const std::uint64_t ink8 = 0x0101010101010101ull * (entry & 15);
        std::memcpy(pixels_ + (y0 + row) * stride + x0, &ink8, 8);
    }
}

// The text, what the cells show and wait for, and the pixels all move up a
// row; the cells of the top row that were still waiting go with it.
void Display::scroll_up() {
    std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
    cells_.back().fill(' ');
    std::rotate(drawn_.begin(), drawn_.begin() + kTextCols, drawn_.end());
    std::fill(drawn_.end() - kTextCols, drawn_.end(), cell_key(' ', ink(bg_), ink(bg_)));
    waiting_ -= waiting_in_row_.front();
    std::rotate(wanted_.begin(), wanted_.begin() + kTextCols, wanted_.end());
    std::fill(wanted_.end() - kTextCols, wanted_.end(), kUnknown);
    std::rotate(waiting_in_row_.begin(), waiting_in_row_.begin() + 1, waiting_in_row_.end());
    waiting_in_row_.back() = 0;
    const auto row_bytes = static_cast<std::size_t>(width() * cell_height());
    const std::size_t count = pixel_count();
    std::uint8_t* const store_end = pixel_store_.data() + pixel_store_.size();
    if (pixels_ + count + row_bytes <= store_end) {
        pixels_ += row_bytes;
    } else {
        std::memmove(pixel_store_.data(), pixels_ + row_bytes, count - row_bytes);
        pixels_ = pixel_store_.data();
    }
    std::fill_n(pixels_ + (count - row_bytes), row_bytes, ink(bg_));
}

std::string Display::text_row(int row) const {
    if (row < 1 || row > kTextRows) return std::string(kTextCols, ' ');
    const auto& r = cells_[static_cast<std::size_t>(row - 1)];
    return std::string(r.begin(), r.end());
}

unsigned char Display::text_cell(int row, int col) const {
    if (row < 1 || row > kTextRows || col < 1 || col > kTextCols) return ' ';
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
}

std::string Display::text_dump() const {
    std::string out;
    for (int r = 1; r <= kTextRows; ++r) {
        std::string row = text_row(r);
        row.erase(row.find_last_not_of(' ') + 1);
        for (char c : row) {
            const char32_t u = pc_to_unicode(static_cast<unsigned char>(c));
            pc_charset::append_utf8(out, u == 0 ? U' ' : u);
        }
        out += '\n';
    }
    return out;
}

std::string Display::screenshot_png() const {
    settle_all();
    std::string png;
    if (!encode_palette_png(width(), height(), pixels(), kPalette, png)) return {};
    return png;
}

bool Display::screenshot(const std::string& png_path) const {
    std::string txt_path = png_path;
    const std::string ext = png_path.size() >= 4 ? png_path.substr(png_path.size() - 4) : "";
    if (ext == ".png" || ext == ".PNG") txt_path.resize(png_path.size() - 4);
    txt_path += ".txt";
    settle_all();
    if (!write_palette_png(png_path, width(), height(), pixels(), kPalette)) return false;
    std::ofstream txt(txt_path, std::ios::binary | std::ios::trunc);
    txt << text_dump();
    txt.close();
    return static_cast<bool>(txt);
}

// A presenter that shows the frame reads it through pixels(), which draws
// the text still waiting; one that shows nothing leaves it waiting.
void Display::present() {
    if (presenter_) presenter_->present(*this);
}

char32_t Display::pc_to_unicode(unsigned char c) { return pc_charset::to_unicode(c); }
