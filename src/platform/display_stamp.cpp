#include "platform/display.h"

void Display::stamp(int x, int y, std::span<const StampDot> dots, int reach) {
    ++version_;
    const int w = width(), h = height();
    const std::uint8_t* const text_row_of_y = cell_row_of_y_.data();
    // Mostly the whole of it on the screen.
    if (x - reach >= 0 && y - reach >= 0 && x + reach < w && y + reach < h) {
        std::uint8_t* const at = pixels_ + y * w + x;
        for (const StampDot& dot : dots) {
            const auto cell = static_cast<std::size_t>(text_row_of_y[y + dot.dy] * kTextCols +
                                                       ((x + dot.dx) >> 3));
            if (wanted_[cell] != kUnknown) draw_cell(cell);
            std::uint8_t& pixel = at[dot.offset];
            if (pixel == dot.ink) continue;
            pixel = dot.ink;
            drawn_[cell] = kUnknown;
        }
        return;
    }
    for (const StampDot& dot : dots) {
        const int px = x + dot.dx, py = y + dot.dy;
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        const auto cell = static_cast<std::size_t>(text_row_of_y[py] * kTextCols + (px >> 3));
        if (wanted_[cell] != kUnknown) draw_cell(cell);
        std::uint8_t& pixel = pixels_[py * w + px];
        if (pixel == dot.ink) continue;
        pixel = dot.ink;
        drawn_[cell] = kUnknown;
    }
}
