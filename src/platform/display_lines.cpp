// Patterned lines on the screen: a line far longer than the screen is cut
// to it first, then walked a pixel at a time; the cells it crosses forget
// what they showed. The other drawing primitives are in display_graphics.cpp.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/display.h"

namespace {

// Whether any of the cell keys from `from` up to `to` is known.
bool any_known(const std::uint64_t* from, const std::uint64_t* to) {
    for (; from != to; ++from)
        if (*from != 0) return true;
    return false;
}

// Division by a divisor from 2 up, fixed for a whole line, as a
// multiplication by its reciprocal rounded up, which is exact for every
// numerator below 2^32 (the line's steps on the screen); the others divide.
class Divisor {
  public:
    explicit Divisor(long long d) : d_(d), reciprocal_(~0ull / static_cast<std::uint64_t>(d) + 1) {}
    long long of(long long n) const {
        if (static_cast<std::uint64_t>(n) >> 32) return n / d_;
        __extension__ using Wide = unsigned __int128;
        return static_cast<long long>(
            (static_cast<Wide>(reciprocal_) * static_cast<std::uint64_t>(n)) >> 64);
    }

  private:
    long long d_;
    std::uint64_t reciprocal_;
};

// Cuts the segment to [lo, hi] on both axes (Liang-Barsky); false when it
// misses. t0 is the fraction of the segment cut from its start.
bool clip(double& x1, double& y1, double& x2, double& y2, double lo, double hi_x, double hi_y,
          double& t0) {
    const double dx = x2 - x1, dy = y2 - y1;
    double a = 0.0, b = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - lo, hi_x - x1, y1 - lo, hi_y - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            a = std::max(a, t);
        else
            b = std::min(b, t);
        if (a > b) return false;
    }
    const double ox = x1, oy = y1;
    x1 = ox + a * dx, y1 = oy + a * dy;
    x2 = ox + b * dx, y2 = oy + b * dy;
    t0 = a;
    return true;
}

}  // namespace

void Display::line(int x1, int y1, int x2, int y2, int color, std::uint16_t pattern) {
    ++version_;
    const std::uint8_t c = ink(color);
    long long ax = x1, ay = y1, bx = x2, by = y2;
    unsigned phase = 0;
    const long long major = std::max(std::llabs(bx - ax), std::llabs(by - ay));
    if (major > kWalkLimit) {
        double fx1 = static_cast<double>(ax), fy1 = static_cast<double>(ay);
        double fx2 = static_cast<double>(bx), fy2 = static_cast<double>(by);
        double t0 = 0.0;
        if (!clip(fx1, fy1, fx2, fy2, -2.0, width() + 1.0, height() + 1.0, t0)) return;
        phase = static_cast<unsigned>(std::llround(t0 * static_cast<double>(major)) & 15);
        ax = std::llround(fx1), ay = std::llround(fy1);
        bx = std::llround(fx2), by = std::llround(fy2);
    }
    // Level and upright lines, the row outlines and most map borders, as
    // spans: the same pixels and pattern phases as the walk below. The text
    // waiting under them is drawn first (a solid level line's hline does
    // that itself); a slanting line draws only the text cells it crosses.
    if ((ay == by && pattern != 0xFFFF) || (ax == bx && ay != by)) {
        settle(static_cast<int>(std::clamp(ax, -1LL, 1LL << 20)),
               static_cast<int>(std::clamp(ay, -1LL, 1LL << 20)),
               static_cast<int>(std::clamp(bx, -1LL, 1LL << 20)),
               static_cast<int>(std::clamp(by, -1LL, 1LL << 20)));
    }
    if (ay == by) {
        if (ay < 0 || ay >= height()) return;
        const long long lo = std::max(std::min(ax, bx), 0LL);
        const long long hi = std::min(std::max(ax, bx), static_cast<long long>(width() - 1));
        if (lo > hi) return;
        if (pattern == 0xFFFF) {
            hline(static_cast<int>(lo), static_cast<int>(hi), static_cast<int>(ay), c);
            return;
        }
        for (long long x = lo; x <= hi; ++x) {
            const auto step = static_cast<unsigned>(std::llabs(x - ax)) + phase;
            if (pattern & (0x8000u >> (step & 15u)))
                put(static_cast<int>(x), static_cast<int>(ay), c);
        }
        return;
    }
    if (ax == bx) {
        if (ax < 0 || ax >= width()) return;
        const long long lo = std::max(std::min(ay, by), 0LL);
        const long long hi = std::min(std::max(ay, by), static_cast<long long>(height() - 1));
        if (pattern == 0xFFFF) {
            column(static_cast<int>(ax), static_cast<int>(lo), static_cast<int>(hi), c);
            return;
        }
        for (long long y = lo; y <= hi; ++y) {
            const auto step = static_cast<unsigned>(std::llabs(y - ay)) + phase;
            if (pattern & (0x8000u >> (step & 15u)))
                put(static_cast<int>(ax), static_cast<int>(y), c);
        }
        return;
    }
    const long long dx = std::llabs(bx - ax), dy = std::llabs(by - ay);
    const long long sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    // The walk below steps the major axis on every step and the minor one
    // floor((2 minor k + major) / (2 major)) times in the first k steps, so
    // it can start and stop where the line is on the screen, with the same
    // pixels and pattern phases as a walk from end to end.
    const long long along = std::max(dx, dy), across = std::min(dx, dy);
    const bool x_major = dx >= dy;
    const Divisor by_along(2 * along), by_across(2 * std::max(across, 1LL));
    auto minor_steps = [&](long long k) { return by_along.of(2 * across * k + along); };
    auto x_at = [&](long long k) { return ax + sx * (x_major ? k : minor_steps(k)); };
    auto y_at = [&](long long k) { return ay + sy * (x_major ? minor_steps(k) : k); };
    // The first step k (not below 0) by which an axis has stepped m times:
    // the major one steps every time, and minor_steps(k) >= m exactly when
    // 2 across k >= 2 along m - along.
    auto first_reaching = [&](bool major_axis, long long m) {
        if (major_axis) return std::max(m, 0LL);
        const long long need = 2 * along * m - along;
        return need <= 0 ? 0LL : by_across.of(need + 2 * across - 1);
    };
    long long first = 0, last = along;
    // Narrows [first, last] to the steps whose coordinate, from a in steps
    // of s, lies in [lo, hi].
    auto keep_within = [&](bool major_axis, long long a, long long s, long long lo, long long hi) {
        const long long to_enter = s > 0 ? lo - a : a - hi,
                        to_leave = (s > 0 ? hi - a : a - lo) + 1;
        first = std::max(first, first_reaching(major_axis, to_enter));
        last = std::min(last, first_reaching(major_axis, to_leave) - 1);
    };
    auto on_screen = [&](long long x, long long y) {
        return x >= 0 && y >= 0 && x < width() && y < height();
    };
    // With both ends on the screen every step is; otherwise the line is cut.
    if (!on_screen(ax, ay) || !on_screen(bx, by)) {
        keep_within(x_major, ax, sx, 0, width() - 1);
        if (first > last) return;
        keep_within(!x_major, ay, sy, 0, height() - 1);
        if (first > last) return;
    }
    // Every step of [first, last] is on the screen.
    const int x = static_cast<int>(x_at(first)), y = static_cast<int>(y_at(first));
    // Step k is minor_steps(k) = floor(k across / along + 1/2) minor steps
    // from the line's start. In 32 bits of fraction, with slope = across /
    // along rounded up, k slope + 2^31 is that sum or above it by less than
    // k / 2^32, too little to reach the next whole number: the part after
    // the point is a multiple of 1 / (2 along) below 1, and k along < 2^31
    // here. minor_count holds that less the minor steps up to step first, so
    // its upper half counts the minor steps from step first, without a
    // branch that guesses wrong.
    const std::uint64_t slope =
        ((static_cast<std::uint64_t>(across) << 32) + static_cast<std::uint64_t>(along) - 1) /
        static_cast<std::uint64_t>(along);
    std::uint64_t minor_count =
        (static_cast<std::uint64_t>(first) * slope + 0x80000000ull) & 0xFFFFFFFFull;
    const int step_x = static_cast<int>(sx), step_y = static_cast<int>(sy);
    const std::ptrdiff_t row_step = step_y * static_cast<std::ptrdiff_t>(width());
    const int h = cell_height();
    // A text row at a time: the line stays in a row until its y axis has
    // stepped past the row's edge, and the row's text waiting under it, in
    // the cells between where it enters the row and where it leaves it, is
    // drawn first. A changed pixel forgets what its cell showed.
    auto walk = [&](auto solid, auto level) {
        // The pattern turned so that its high bit is the current step's.
        auto bits =
            std::rotl(pattern, static_cast<int>((phase + static_cast<unsigned>(first)) & 15u));
        int r = cell_row_of_y_[static_cast<std::size_t>(y)];
        const std::ptrdiff_t major_step = level ? step_x : row_step;
        const std::ptrdiff_t minor_step = level ? row_step : step_x;
        // The pixel of the first step moved along the major axis to the
        // current step; the current step's pixel is minor_count's upper half
        // of minor steps from it.
        std::uint8_t* along_at = pixels_ + y * width() + x;
        auto minor_of = [&](std::uint64_t count) {
            return static_cast<std::ptrdiff_t>(count >> 32);
        };
        auto pixel = [&]() -> std::uint8_t& {
            return along_at[minor_of(minor_count) * minor_step];
        };
        int at_x = x;  // the current step's column
        auto step = [&] {
            along_at += major_step;
            minor_count += slope;
        };
        // The n pixels from the current step on, each step's pixel set as
        // the pattern says, the last one's step current at the end: first
        // unread, where its cell shows nothing known, and then with care,
        // where it forgets what it shows only when a pixel changes.
        auto unread = [&](long long n) {
            if constexpr (level) {
                // Two steps at a time while more than two are left.
                std::uint8_t* pair_at = along_at;
                std::uint64_t count = minor_count;
                for (; n > 2; n -= 2) {
                    if (solid || (bits & 0x8000u)) pair_at[minor_of(count) * minor_step] = c;
                    if (solid || (bits & 0x4000u))
                        pair_at[major_step + minor_of(count + slope) * minor_step] = c;
                    if (!solid) bits = std::rotl(bits, 2);
                    pair_at += 2 * major_step;
                    count += 2 * slope;
                }
                along_at = pair_at;
                minor_count = count;
            }
            for (;;) {
                if (solid || (bits & 0x8000u)) pixel() = c;
                if (!solid) bits = std::rotl(bits, 1);
                if (--n == 0) return;
                step();
            }
        };
        auto with_care = [&](CellKey& shows) {
            if (solid || (bits & 0x8000u)) {
                std::uint8_t& here = pixel();
                if (shows == kUnknown) {
                    here = c;
                } else if (here != c) {
                    here = c;
                    shows = kUnknown;
                }
            }
            if (!solid) bits = std::rotl(bits, 1);
        };
        // A steep line's column at the step n steps on.
        auto steep_x_in = [&](long long n) {
            return x + step_x * static_cast<int>(
                                    minor_of(minor_count + static_cast<std::uint64_t>(n) * slope));
        };
        // The y steps from the line's start to the edge of the current text
        // row (at least 1), which grow by a row's height from one row to the
        // next, and the first step that reaches it: for a level line the
        // quotient of first_reaching, its numerator kept as it grows.
        long long edge = step_y > 0 ? (r + 1) * h - ay : ay - r * h + 1;
        long long reach = 2 * along * edge - along + 2 * across - 1;
        for (long long k = first;; edge += h, reach += 2 * along * h) {
            const long long end = std::min(level ? by_across.of(reach) : edge, last + 1);
            long long n = end - k;
            const int x_end = level ? at_x + step_x * static_cast<int>(n - 1) : steep_x_in(n - 1);
            const int col_lo = std::min(at_x, x_end) >> 3, col_hi = std::max(at_x, x_end) >> 3;
            const auto row_cells = static_cast<std::size_t>(r * kTextCols);
            CellKey* const drawn = &drawn_[row_cells];
            // The line passes through every cell from col_lo to col_hi of
            // the row; mostly none of them shows anything known or waits.
            bool known = false;
            if (waiting_in_row_[static_cast<std::size_t>(r)] > 0) {
                const CellKey* const wanted = &wanted_[row_cells];
                int col = col_lo;
                for (; col <= col_hi && wanted[col] == kUnknown; ++col) known |= drawn[col] != 0;
                // The waiting ones are drawn, and so show what they waited for.
                for (; col <= col_hi; ++col) {
                    if (wanted[col] != kUnknown)
                        draw_cell(row_cells + static_cast<std::size_t>(col));
                    known = true;
                }
            } else {
                known = any_known(drawn + col_lo, drawn + col_hi + 1);
            }
            if (!known) {
                unread(n);
            } else if (level) {
                // A cell at a time: the steps in one cell are those until
                // the column crosses its edge.
                for (;;) {
                    const long long here =
                        std::min<long long>(n, step_x > 0 ? 8 - (at_x & 7) : (at_x & 7) + 1);
                    CellKey& shows = drawn[at_x >> 3];
                    if (shows == kUnknown) {
                        unread(here);
                    } else {
                        for (long long i = here;;) {
                            with_care(shows);
                            if (--i == 0) break;
                            step();
                        }
                    }
                    n -= here;
                    if (n == 0) break;
                    at_x += static_cast<int>(here) * step_x;
                    step();
                }
            } else {
                for (;;) {
                    with_care(drawn[steep_x_in(0) >> 3]);
                    if (--n == 0) break;
                    step();
                }
            }
            if (end > last) return;
            step();
            at_x = level ? x_end + step_x : steep_x_in(0);
            k = end;
            // The line enters the next row at its edge.
            r += step_y;
        }
    };
    auto walk_level = [&](auto solid) {
        if (x_major)
            walk(solid, std::true_type{});
        else
            walk(solid, std::false_type{});
    };
    if (pattern == 0xFFFF)
        walk_level(std::true_type{});
    else
        walk_level(std::false_type{});
}
