// The drawing primitives of the screen: points, boxes, circles and arcs
// with the mode's aspect, and the bounded flood fill; lines are in
// display_lines.cpp.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/display.h"

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Angles as drawing uses them: the absolute value, folded into [0, 2 pi).
double fold_angle(float a) {
    if (a == 0.0f) return 0.0;  // mostly: a whole circle
    double v = std::fmod(std::fabs(static_cast<double>(a)), kTwoPi);
    return v < 0 ? v + kTwoPi : v;
}

// llround without the library call for a value from 0 up to 2^52, where
// the part after the point is exact; any other value goes to llround.
long long round_half_up(double v) {
    if (!(v >= 0.0 && v < 4503599627370496.0)) return std::llround(v);
    const auto whole = static_cast<long long>(v);
    return v - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

}  // namespace

void Display::pset(int x, int y, int color) {
    ++version_;
    settle(x, y, x, y);
    put(x, y, ink(color));
}

int Display::point(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return -1;
    settle(x, y, x, y);
    return pixels_[y * width() + x];
}

float Display::mode_aspect() const {
    // The pixel aspect that makes a circle round on a 4:3 screen.
    return mode_ == DisplayMode::Ega ? 0.7291667f : 0.4166667f;
}

// Down a pixel column of the screen from y1 to y2 (both on it), a text row
// at a time: a cell forgets what it showed when any of its pixels changed.
void Display::column(int x, int y1, int y2, std::uint8_t c) {
    const auto w = static_cast<std::ptrdiff_t>(width());
    std::uint8_t* at = pixels_ + y1 * w + x;
    CellKey* const keys = &drawn_[static_cast<std::size_t>(x >> 3)];
    const int h = cell_height();
    for (int y = y1; y <= y2;) {
        const int r = cell_row_of_y_[static_cast<std::size_t>(y)];
        const int row_end = std::min(y2, (r + 1) * h - 1);
        bool changed = false;
        for (; y <= row_end; ++y, at += w) {
            if (*at == c) continue;
            *at = c;
            changed = true;
        }
        if (changed) keys[r * kTextCols] = kUnknown;
    }
}

void Display::box(int x1, int y1, int x2, int y2, int color) {
    // Mostly an outline of a text row: both level edges in one text row,
    // the upper one first, taken together (the same as the two lines).
    if (y1 < y2 && y1 >= 0 && y2 < height() && std::llabs(1LL * x2 - x1) <= kWalkLimit &&
        cell_row_of_y_[static_cast<std::size_t>(y1)] ==
            cell_row_of_y_[static_cast<std::size_t>(y2)]) {
        version_ += 2;
        const int lo = std::max(std::min(x1, x2), 0), hi = std::min(std::max(x1, x2), width() - 1);
        if (lo <= hi) level_pair(lo, hi, y1, y2, ink(color));
        // The upright edges as line draws them: the text waiting in their
        // cells first.
        for (const int x : {x1, x2}) {
            ++version_;
            const int at = std::clamp(x, -1, 1 << 20);
            settle(at, y1, at, y2);
            if (x >= 0 && x < width()) column(x, y1, y2, ink(color));
        }
        return;
    }
    line(x1, y1, x2, y1, color);
    line(x1, y2, x2, y2, color);
    line(x1, y1, x1, y2, color);
    line(x2, y1, x2, y2, color);
}

// hline(x1, x2, y1, c) and then hline(x1, x2, y2, c), y1 above y2 in the
// same text row. Each line changes a cell by what that cell holds alone, so
// the cells that just wait for their text (a row printed and now outlined)
// take both rows in one pass, and the two lines take the others.
void Display::level_pair(int x1, int x2, int y1, int y2, std::uint8_t c) {
    const int whole_from = (x1 + 7) & ~7, whole_to = (x2 + 1) & ~7;
    const auto from_col = static_cast<std::size_t>(whole_from >> 3);
    const auto end_col = static_cast<std::size_t>(std::max(whole_to >> 3, whole_from >> 3));
    const int text_row = cell_row_of_y_[static_cast<std::size_t>(y1)];
    const auto row_cells = static_cast<std::size_t>(text_row * kTextCols);
    CellKey* const wanted = &wanted_[row_cells];
    const CellKey* const drawn = &drawn_[row_cells];
    const int h = cell_height();
    auto entry = [&](int y) {
        return 0x8000ull | (static_cast<unsigned>(y - text_row * h) << 4) | c;
    };
    const CellKey upper = entry(y1) << 32, both = upper | entry(y2) << 48;
    // A cell takes both when it waits with no row of its own yet (a key of
    // 1 .. 2^32 - 1) and the upper row alone does not make it show what it
    // shows already.
    // A cell that waits for nothing and shows colour c in both rows
    // already is one neither line changes: it is passed over.
    const std::uint64_t c8 = 0x0101010101010101ull * c;
    const std::uint8_t* const row1 = pixels_ + y1 * width();
    const std::uint8_t* const row2 = pixels_ + y2 * width();
    auto unchanged = [&](std::size_t at) {
        std::uint64_t a, b;
        std::memcpy(&a, row1 + at * 8, 8);
        std::memcpy(&b, row2 + at * 8, 8);
        return wanted[at] == kUnknown && a == c8 && b == c8;
    };
    std::size_t col = from_col;
    int shown = 0;
#if defined(__SSE2__)
    auto equal64 = [](__m128i a, __m128i b) {
        const __m128i e = _mm_cmpeq_epi32(a, b);
        return _mm_and_si128(e, _mm_shuffle_epi32(e, 0xB1));
    };
    const __m128i zero = _mm_setzero_si128();
    const __m128i upper2 = _mm_set1_epi64x(static_cast<long long>(upper));
    const __m128i both2 = _mm_set1_epi64x(static_cast<long long>(both));
    __m128i shown2 = zero;  // each lane counts down
#endif
    for (;;) {
#if defined(__SSE2__)
        // Two cells at a time and without branches that guess wrong where
        // shown and changed cells mix; a pair with a cell of another kind
        // is left to the cell by cell steps below. A key is 64 bits, equal
        // where both halves are.
        for (; col + 2 <= end_col; col += 2) {
            const __m128i wants = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wanted + col));
            // 1 .. 2^32 - 1: the high half zero, the low one not.
            if (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(wants, zero))) != 0b1010) break;
            const __m128i shows = _mm_loadu_si128(reinterpret_cast<const __m128i*>(drawn + col));
            if (_mm_movemask_pd(_mm_castsi128_pd(equal64(_mm_or_si128(wants, upper2), shows))) != 0)
                break;
            const __m128i now = _mm_or_si128(wants, both2);
            const __m128i shown_now = equal64(now, shows);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(wanted + col),
                             _mm_andnot_si128(shown_now, now));
            shown2 = _mm_add_epi64(shown2, shown_now);
        }
#endif
        if (col >= end_col) break;
        const CellKey wants = wanted[col];
        if (wants == kUnknown) {
            if (!unchanged(col)) break;
            ++col;
            continue;
        }
        if (wants - 1 >= 0xFFFFFFFFull) break;
        const CellKey now = wants | both, shows = drawn[col];
        if (now == shows) {  // it shows this already (and so not the upper row alone)
            wanted[col] = kUnknown;
            ++shown;
            ++col;
            continue;
        }
        if ((wants | upper) == shows) break;
        wanted[col] = now;
        ++col;
    }
#if defined(__SSE2__)
    shown -= static_cast<int>(_mm_cvtsi128_si64(shown2) +
                              _mm_cvtsi128_si64(_mm_unpackhi_epi64(shown2, shown2)));
#endif
    if (col == from_col) {
        hline(x1, x2, y1, c);
        hline(x1, x2, y2, c);
        return;
    }
    waiting_in_row_[static_cast<std::size_t>(text_row)] -= shown;
    waiting_ -= shown;
    if (x1 < whole_from) {
        hline(x1, whole_from - 1, y1, c);
        hline(x1, whole_from - 1, y2, c);
    }
    const int rest = static_cast<int>(col) * 8;
    if (rest <= x2) {
        hline(rest, x2, y1, c);
        hline(rest, x2, y2, c);
    }
}

// A span of one pixel row, eight pixels (one cell) at a time where it can;
// only cells whose pixels change forget the glyph they showed. A cell the
// span crosses whole keeps its key with the span's row added to it, and a
// cell still waiting to be drawn takes the row into what it waits for, so
// that text outlined again and again is not drawn again; the other cells
// it touches are drawn first.
void Display::hline(int x1, int x2, int y, std::uint8_t c) {
    if (y < 0 || y >= height()) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, width() - 1);
    if (x1 > x2) return;
    std::uint8_t* row = pixels_ + y * width();
    const std::uint64_t c8 = 0x0101010101010101ull * c;
    const int text_row = cell_row_of_y_[static_cast<std::size_t>(y)];
    const int row_in_cell = y - text_row * cell_height();
    const auto row_cells = static_cast<std::size_t>(text_row * kTextCols);
    CellKey* const wanted = &wanted_[row_cells];
    CellKey* const drawn = &drawn_[row_cells];
    // A pixel of a cell the span covers only in part.
    auto single = [&](int x) {
        const auto col = static_cast<std::size_t>(x >> 3);
        if (wanted[col] != kUnknown) draw_cell(row_cells + col);
        if (row[x] != c) {
            row[x] = c;
            drawn[col] = kUnknown;
        }
    };
    // The whole cells are those from pixel column whole_from to whole_to - 1.
    const int whole_from = (x1 + 7) & ~7, whole_to = (x2 + 1) & ~7;
    if (whole_from >= whole_to) {
        for (int x = x1; x <= x2; ++x) single(x);
        return;
    }
    for (int x = x1; x < whole_from; ++x) single(x);
    int shown = 0;  // waiting cells that the row makes show what they wait for
    auto col = static_cast<std::size_t>(whole_from >> 3);
    const auto end_col = static_cast<std::size_t>(whole_to >> 3);
    // Mostly a row of text just printed and now outlined: a run of cells
    // that all still wait, none with a row of its own yet, or each with one
    // row above this one. add_row_overlay puts this row in the same place in
    // every key of such a run, so the run takes it in one pass that stops
    // at the first cell of another kind. A key without a row of its own is
    // one of 1 .. 2^32 - 1; one with a single row above this one has bits 36
    // and up of 0x800 | that row (0x800 + 0 .. row_in_cell - 1).
    auto take_run = [&](auto first_row) {
        constexpr int shift = first_row ? 0 : 36;
        constexpr CellKey base = first_row ? 1 : 0x800;
        const CellKey limit = first_row ? 0xFFFFFFFFull : static_cast<CellKey>(row_in_cell);
        const CellKey add = (0x8000ull | (static_cast<unsigned>(row_in_cell) << 4) | c)
                            << (first_row ? 32 : 48);
        CellKey* const wants_at = wanted;
        const CellKey* const shows_at = drawn;
        std::size_t k = col;
        int shows_now = 0;
        for (; k < end_col; ++k) {
            const CellKey wants = wants_at[k];
            if ((wants >> shift) - base >= limit) break;
            const CellKey now = wants | add;
            const bool shows = now == shows_at[k];  // it shows this already
            wants_at[k] = shows ? kUnknown : now;
            shows_now += shows;
        }
        col = k;
        shown += shows_now;
    };
    if (wanted[col] - 1 < 0xFFFFFFFFull)
        take_run(std::true_type{});
    else if ((wanted[col] >> 36) - 0x800 < static_cast<CellKey>(row_in_cell))
        take_run(std::false_type{});
    for (; col < end_col; ++col) {
        CellKey& wants = wanted[col];
        if (wants != kUnknown) {
            if (add_row_overlay(wants, row_in_cell, c)) {
                if (wants == drawn[col]) {  // it shows this already
                    wants = kUnknown;
                    ++shown;
                }
                continue;
            }
            draw_cell(row_cells + col);
        }
        std::uint8_t* const eight_px = row + col * 8;
        std::uint64_t eight;
        std::memcpy(&eight, eight_px, 8);
        if (eight != c8) {
            std::memcpy(eight_px, &c8, 8);
            if (!add_row_overlay(drawn[col], row_in_cell, c)) drawn[col] = kUnknown;
        }
    }
    waiting_in_row_[static_cast<std::size_t>(text_row)] -= shown;
    waiting_ -= shown;
    for (int x = whole_to; x <= x2; ++x) single(x);
}

void Display::fill_box(int x1, int y1, int x2, int y2, int color) {
    ++version_;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    settle(x1, y1, x2, y2);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, height() - 1);
    const std::uint8_t c = ink(color);
    // The cells it covers whole (text rows from row_from to row_to - 1,
    // columns from col_from to col_to - 1) are filled a pixel row at a time
    // and then show what a blank cell of this background shows; the pixels
    // around them are the level lines'.
    const int lo = std::max(x1, 0), hi = std::min(x2, width() - 1), h = cell_height();
    const int row_from = (y1 + h - 1) / h, row_to = (y2 + 1) / h;
    const int col_from = (lo + 7) >> 3, col_to = (hi + 1) >> 3;
    if (lo > hi || row_from >= row_to || col_from >= col_to) {
        for (int y = y1; y <= y2; ++y) hline(x1, x2, y, c);
        return;
    }
    const int whole_from = col_from * 8, whole_to = col_to * 8;
    for (int y = y1; y < row_from * h; ++y) hline(lo, hi, y, c);
    for (int y = row_from * h; y < row_to * h; ++y) {
        if (lo < whole_from) hline(lo, whole_from - 1, y, c);
        std::memset(pixels_ + y * width() + whole_from, c,
                    static_cast<std::size_t>(whole_to - whole_from));
        if (whole_to <= hi) hline(whole_to, hi, y, c);
    }
    const CellKey blank = cell_key(' ', c, c);
    for (int r = row_from; r < row_to; ++r)
        std::fill_n(&drawn_[static_cast<std::size_t>(r * kTextCols + col_from)], col_to - col_from,
                    blank);
    for (int y = row_to * h; y <= y2; ++y) hline(lo, hi, y, c);
}

void Display::circle(int cx, int cy, int radius, int color, float start, float end, float aspect) {
    ++version_;
    const std::uint8_t c = ink(color);
    const double a = aspect < 0 ? static_cast<double>(mode_aspect()) : static_cast<double>(aspect);
    const long long r = std::clamp(std::llabs(radius), 0LL, 1LL << 16);
    long long rx = r, ry = r;
    if (a <= 1.0)
        ry = round_half_up(static_cast<double>(r) * a);
    else
        rx = round_half_up(static_cast<double>(r) / a);
    settle(static_cast<int>(std::clamp(cx - rx - 1, -1LL, 1LL << 20)),
           static_cast<int>(std::clamp(cy - ry - 1, -1LL, 1LL << 20)),
           static_cast<int>(std::clamp(cx + rx + 1, -1LL, 1LL << 20)),
           static_cast<int>(std::clamp(cy + ry + 1, -1LL, 1LL << 20)));
    const double s = fold_angle(start), e = fold_angle(end);
    const bool whole = s == e;
    auto in_arc = [&](long long dx, long long dy) {
        if (whole) return true;
        // The angle of the point on the unsquashed circle, counter-clockwise (y grows downwards).
        double t = std::atan2(static_cast<double>(-dy) * static_cast<double>(rx),
                              static_cast<double>(dx) * static_cast<double>(ry));
        if (t < 0) t += kTwoPi;
        return s < e ? (t >= s && t <= e) : (t >= s || t <= e);
    };
    // The points of a quadrant are gathered and then set with their mirrors
    // in the other quadrants; a whole circle's four points, all on the
    // screen, are set without looking at each one's place.
    std::array<std::array<long long, 2>, 64> points;
    std::size_t gathered = 0;
    auto set_gathered = [&] {
        // Copies, which the stores into the pixels cannot change.
        const long long x0 = cx, y0 = cy, w = width(), h = height();
        std::uint8_t* const screen = pixels_;
        CellKey* const drawn = drawn_.data();
        const std::uint8_t* const text_row_of_y = cell_row_of_y_.data();
        const std::uint8_t ink_here = c;
        auto mark = [&](long long x, long long y) {
            std::uint8_t& px = screen[y * w + x];
            if (px == ink_here) return;
            px = ink_here;
            drawn[text_row_of_y[y] * kTextCols + (x >> 3)] = kUnknown;
        };
        for (std::size_t i = 0; i < gathered; ++i) {
            const long long x = points[i][0], y = points[i][1];
            const long long ux = std::llabs(x), uy = std::llabs(y);
            if (whole && x0 - ux >= 0 && y0 - uy >= 0 && x0 + ux < w && y0 + uy < h) {
                mark(x0 + x, y0 + y);
                mark(x0 - x, y0 + y);
                mark(x0 + x, y0 - y);
                mark(x0 - x, y0 - y);
                continue;
            }
            // Points in neither column or in neither row of the screen are not set.
            auto off = [](long long v, long long size) { return v < 0 || v >= size; };
            if ((off(x0 - ux, w) && off(x0 + ux, w)) || (off(y0 - uy, h) && off(y0 + uy, h)))
                continue;
            const long long pts[4][2] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}};
            for (const auto& p : pts) {
                const long long px = x0 + p[0], py = y0 + p[1];
                if (px < 0 || py < 0 || px >= w || py >= h) continue;
                if (in_arc(p[0], p[1])) mark(px, py);
            }
        }
        gathered = 0;
    };
    auto plot4 = [&](long long x, long long y) {
        points[gathered++] = {x, y};
        if (gathered == points.size()) set_gathered();
    };
    if (ry == 0) {  // flattened to a line
        for (long long x = -rx; x <= rx; ++x) plot4(x, 0);
        set_gathered();
        return;
    }
    // Midpoint ellipse: the steep part first, then the flat part.
    const double rx2 = static_cast<double>(rx * rx), ry2 = static_cast<double>(ry * ry);
    long long x = 0, y = ry;
    double px = 0, py = 2 * rx2 * static_cast<double>(y);
    double p = ry2 - rx2 * static_cast<double>(ry) + 0.25 * rx2;
    while (px < py) {
        plot4(x, y);
        ++x, px += 2 * ry2;
        if (p < 0) {
            p += ry2 + px;
        } else {
            --y, py -= 2 * rx2;
            p += ry2 + px - py;
        }
    }
    const double fx = static_cast<double>(x) + 0.5, fy = static_cast<double>(y) - 1.0;
    p = ry2 * fx * fx + rx2 * fy * fy - rx2 * ry2;
    while (y >= 0) {
        plot4(x, y);
        --y, py -= 2 * rx2;
        if (p > 0) {
            p += rx2 - py;
        } else {
            ++x, px += 2 * ry2;
            p += rx2 - py + px;
        }
    }
    set_gathered();
    // A negative angle draws the radius to that end of the arc.
    auto radius_to = [&](double t) {
        const auto ex = static_cast<int>(std::lround(cx + static_cast<double>(rx) * std::cos(t)));
        const auto ey = static_cast<int>(std::lround(cy - static_cast<double>(ry) * std::sin(t)));
        line(cx, cy, ex, ey, color);
    };
    if (start < 0) radius_to(s);
    if (end < 0) radius_to(e);
}

void Display::paint(int x, int y, int fill, int border) {
    ++version_;
    const std::uint8_t b = ink(border), f = ink(fill);
    if (point(x, y) < 0 || point(x, y) == b) return;
    // Filled in the border's own colour (as symbols are), a filled pixel is
    // a border pixel at once, so no marks are needed to keep the fill from
    // coming back to it; otherwise the marks of filled pixels stay
    // allocated between fills, and only the spans this fill marked are
    // cleared again at the end.
    if (f == b) {
        paint_spans(x, y, f, b, std::false_type{});
        return;
    }
    if (paint_done_.size() != pixel_count()) paint_done_.assign(pixel_count(), 0);
    paint_marked_.clear();
    paint_spans(x, y, f, b, std::true_type{});
    for (const auto& [from, count] : paint_marked_)
        std::fill_n(paint_done_.begin() + static_cast<std::ptrdiff_t>(from), count,
                    std::uint8_t{0});
}

template <class Marks>
void Display::paint_spans(int x, int y, std::uint8_t f, std::uint8_t b, Marks) {
    const int w = width(), h = height();
    std::vector<std::uint8_t>& done = paint_done_;
    std::vector<std::pair<std::size_t, std::size_t>>& marked = paint_marked_;
    auto open = [&](int px, int py) {
        const auto i = static_cast<std::size_t>(py * w + px);
        if constexpr (Marks::value) return !done[i] && pixels_[i] != b;
        return pixels_[i] != b;
    };
    // Text waiting to be drawn is drawn first in every cell the fill looks at.
    auto settle_at = [&](int px, int py) {
        const int r = cell_row_of_y_[static_cast<std::size_t>(py)];
        if (waiting_in_row_[static_cast<std::size_t>(r)] == 0) return;
        const auto cell = static_cast<std::size_t>(r * kTextCols + (px >> 3));
        if (wanted_[cell] != kUnknown) draw_cell(cell);
    };
    std::vector<std::pair<int, int>>& stack = paint_stack_;
    stack.assign(1, {x, y});
    while (!stack.empty()) {
        const auto [sx, sy] = stack.back();
        stack.pop_back();
        settle_at(sx, sy);
        if (!open(sx, sy)) continue;
        int left = sx, right = sx;
        for (; left > 0; --left) {
            if ((left & 7) == 0) settle_at(left - 1, sy);  // the next pixel is in another cell
            if (!open(left - 1, sy)) break;
        }
        for (; right < w - 1; ++right) {
            if (((right + 1) & 7) == 0) settle_at(right + 1, sy);
            if (!open(right + 1, sy)) break;
        }
        for (int i = left; i <= right; ++i) {
            const auto k = static_cast<std::size_t>(sy * w + i);
            pixels_[k] = f;
            if constexpr (Marks::value) done[k] = 1;
        }
        if constexpr (Marks::value)
            marked.emplace_back(static_cast<std::size_t>(sy * w + left),
                                static_cast<std::size_t>(right - left + 1));
        forget_cells(left, sy, right, sy);
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h) continue;
            const int r = cell_row_of_y_[static_cast<std::size_t>(ny)];
            if (waiting_in_row_[static_cast<std::size_t>(r)] > 0)
                settle_row(r, left >> 3, right >> 3);
            bool in_run = false;
            for (int i = left; i <= right; ++i) {
                const bool o = open(i, ny);
                if (o && !in_run) stack.emplace_back(i, ny);
                in_run = o;
            }
        }
    }
}
