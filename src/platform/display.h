#pragma once
// The screen: a 16-colour indexed framebuffer (640x350, or 640x200 on the
// fallback modes) with an 80x25 text grid drawn into it. Every cell of the
// grid also remembers the last character printed there (the shadow), so that
// tests and screenshot .txt files can read the screen as text.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class DisplayMode { Ega, Cga16, Cga2 };

class Display;

// Shows the framebuffer somewhere: an SDL window, or nowhere (headless).
class Presenter {
public:
    virtual ~Presenter() = default;
    // Which modes this presenter can show; the program falls back when one is refused.
    virtual bool supports(DisplayMode) const { return true; }
    // Called when the framebuffer may have changed; a presenter may throttle.
    virtual void present(const Display& display) = 0;
    virtual bool headless() const = 0;
};

class Display {
public:
    static constexpr int kTextRows = 25;
    static constexpr int kTextCols = 80;

    explicit Display(std::unique_ptr<Presenter> presenter = nullptr);
    ~Display();

    // Returns false when the presenter refuses the mode (the caller falls back).
    bool set_mode(DisplayMode mode);
    DisplayMode mode() const { return mode_; }
    int width() const { return 640; }
    int height() const { return mode_ == DisplayMode::Ega ? 350 : 200; }
    int cell_height() const { return mode_ == DisplayMode::Ega ? 14 : 8; }

    // --- text, rows and columns from 1 ---
    void locate(int row, int col);
    int cursor_row() const { return row_; }
    int cursor_col() const { return col_; }
    // Prints bytes of the PC character set at the cursor; with line_end the
    // cursor moves to column 1 of the next row, scrolling at the bottom row.
    void print(std::string_view text, bool line_end = true);
    void tab(int col);
    void color(int foreground, int background = -1);
    int foreground() const { return fg_; }
    int background() const { return bg_; }
    void cls();

    // --- graphics, pixel coordinates, colours 0..15 ---
    void pset(int x, int y, int color);
    int point(int x, int y) const;  // -1 outside the screen
    // A line whose dots follow a 16-bit pattern, high bit first, repeating.
    void line(int x1, int y1, int x2, int y2, int color, std::uint16_t pattern = 0xFFFF);
    void box(int x1, int y1, int x2, int y2, int color);
    void fill_box(int x1, int y1, int x2, int y2, int color);
    // Circle or arc; angles in radians counter-clockwise from east. aspect is
    // the ratio of vertical to horizontal radius on screen; when negative the
    // mode's own aspect is used (the screen's pixels are not square).
    void circle(int cx, int cy, int radius, int color, float start = 0.0f, float end = 0.0f,
                float aspect = -1.0f);
    float mode_aspect() const;
    // Flood fill from (x, y) with fill, bounded by pixels of colour border.
    void paint(int x, int y, int fill, int border);

    // A plain text screen for the command shell, and back to graphics.
    void text_screen(bool on);
    bool in_text_screen() const { return text_screen_; }

    // --- reading the screen back ---
    std::string text_row(int row) const;  // 80 characters, blank where nothing was printed
    unsigned char text_cell(int row, int col) const;
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The 25 text rows as UTF-8 lines, trailing blanks removed.
    std::string text_dump() const;

    // Writes FILE (PNG of the framebuffer) and FILE with .txt in place of .png
    // (the 25 shadow rows). Returns false when a file could not be written.
    bool screenshot(const std::string& png_path) const;

    void present();
    Presenter* presenter() const { return presenter_.get(); }
    bool headless() const { return !presenter_ || presenter_->headless(); }

    // The PC character set as Unicode, for the shadow text and the fonts.
    static char32_t pc_to_unicode(unsigned char c);

private:
    void draw_char(int row, int col, unsigned char c);
    void scroll_up();

    std::unique_ptr<Presenter> presenter_;
    DisplayMode mode_ = DisplayMode::Ega;
    std::vector<std::uint8_t> pixels_;
    std::array<std::array<unsigned char, kTextCols>, kTextRows> cells_{};
    int row_ = 1;
    int col_ = 1;
    int fg_ = 7;
    int bg_ = 0;
    bool text_screen_ = false;
};
