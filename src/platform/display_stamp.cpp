#include "platform/display.h"

void Display::stamp(int x, int y, std::span<const StampDot> dots, int reach) {
    ++version_;
    const int w = width(), h = height();
    const std::uint8_t* const text_row_of_y = cell_row_of_y_.data();
    // Mostly the whole of it on the screen.
    if (x - reach >= 0 && y - reach >= 0 && x + reach < w && y + reach < h) {
        std::uint8_t* const at = pixels_ + y * w + x;
        // The text waiting in the cells it can reach is drawn first. That
        // leaves the same pixels as drawing only the cells under its dots
        // (a waiting cell is drawn whole, and shows the same whenever it is
        // drawn until something draws over it), and then only the dots that
        // change a pixel look up their cell.
        const int c1 = (x - reach) >> 3, c2 = (x + reach) >> 3;
        for (int r = text_row_of_y[y - reach]; r <= text_row_of_y[y + reach]; ++r)
            settle_row(r, c1, c2);
        for (const StampDot& dot : dots) {
            std::uint8_t& pixel = at[dot.offset];
            if (pixel == dot.ink) continue;
            pixel = dot.ink;
            forget_cell(x + dot.dx, y + dot.dy);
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
