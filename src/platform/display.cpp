// First cut of the screen: the text grid and the framebuffer memory. The
// drawing primitives, fonts and presenters fill in behind the same header.
#include "platform/display.h"

#include <algorithm>

Display::Display(std::unique_ptr<Presenter> presenter) : presenter_(std::move(presenter)) {
    set_mode(DisplayMode::Ega);
}

Display::~Display() = default;

bool Display::set_mode(DisplayMode mode) {
    if (presenter_ && !presenter_->supports(mode)) return false;
    mode_ = mode;
    pixels_.assign(static_cast<std::size_t>(width() * height()), 0);
    cls();
    return true;
}

void Display::locate(int row, int col) {
    row_ = std::clamp(row, 1, kTextRows);
    col_ = std::clamp(col, 1, kTextCols);
}

void Display::print(std::string_view text, bool line_end) {
    for (char c : text) {
        if (col_ > kTextCols) {
            col_ = 1;
            if (row_ == kTextRows) scroll_up(); else ++row_;
        }
        draw_char(row_, col_, static_cast<unsigned char>(c));
        ++col_;
    }
    if (line_end) {
        col_ = 1;
        if (row_ == kTextRows) scroll_up(); else ++row_;
    }
}

void Display::tab(int col) {
    if (col < col_) print("", true);
    col_ = std::clamp(col, 1, kTextCols);
}

void Display::color(int foreground, int background) {
    if (foreground >= 0) fg_ = foreground & 15;
    if (background >= 0) bg_ = background & 15;
}

void Display::cls() {
    std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(bg_));
    for (auto& r : cells_) r.fill(' ');
    row_ = col_ = 1;
}

void Display::draw_char(int row, int col, unsigned char c) {
    cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)] = c;
}

void Display::scroll_up() {
    std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
    cells_.back().fill(' ');
}

void Display::pset(int x, int y, int color) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    pixels_[static_cast<std::size_t>(y * width() + x)] = static_cast<std::uint8_t>(color & 15);
}

int Display::point(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return -1;
    return pixels_[static_cast<std::size_t>(y * width() + x)];
}

void Display::line(int, int, int, int, int, std::uint16_t) {}
void Display::box(int, int, int, int, int) {}
void Display::fill_box(int, int, int, int, int) {}
void Display::circle(int, int, int, int, float, float, float) {}
float Display::mode_aspect() const { return mode_ == DisplayMode::Ega ? 0.7291667f : 0.4166667f; }
void Display::paint(int, int, int, int) {}
void Display::text_screen(bool on) { text_screen_ = on; }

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
        out += row + "\n";
    }
    return out;
}

bool Display::screenshot(const std::string&) const { return false; }

void Display::present() {
    if (presenter_) presenter_->present(*this);
}

char32_t Display::pc_to_unicode(unsigned char c) { return c; }
