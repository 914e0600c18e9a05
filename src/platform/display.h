#pragma once
// The screen: a 16-colour indexed framebuffer (640x350, or 640x200 on the
// fallback modes) with an 80x25 text grid drawn into it. Every cell of the
// grid also remembers the last character printed there (the shadow), so that
// tests and screenshot .txt files can read the screen as text.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Ega: 640x350 in 16 colours. Cga16: 640x200 in 16 colours. Cga2: 640x200 in
// two colours; every colour but 0 is drawn as 15.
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
    // The display that owns this presenter, told once it is built and with
    // nullptr when it goes; a window uses it to repaint on its own.
    virtual void attach(const Display*) {}
};

class Display {
  public:
    using CellKey = std::uint64_t;  // what a text cell's pixels show (see cell_key)
    static constexpr int kTextRows = 25;
    static constexpr int kTextCols = 80;
    // The standard 16-colour palette as 0xRRGGBB.
    static constexpr std::array<std::uint32_t, 16> kPalette = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

    explicit Display(std::unique_ptr<Presenter> presenter = nullptr);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Returns false when the presenter refuses the mode (the caller falls back);
    // the screen is cleared when the mode is set.
    bool set_mode(DisplayMode mode);
    DisplayMode mode() const { return mode_; }
    static constexpr int kWidth = 640;
    int width() const { return kWidth; }
    int height() const { return mode_ == DisplayMode::Ega ? 350 : 200; }
    int cell_height() const { return mode_ == DisplayMode::Ega ? 14 : 8; }

    // --- text, rows and columns from 1 ---
    void locate(int row, int col) {
        row_ = std::clamp(row, 1, kTextRows);
        col_ = std::clamp(col, 1, kTextCols);
    }
    int cursor_row() const { return row_; }
    int cursor_col() const { return col_; }
    // Prints bytes of the PC character set at the cursor; with line_end the
    // cursor moves to column 1 of the next row, scrolling at the bottom row.
    // Text running past column 80 continues on the next row. Carriage return
    // and line feed end the line, a tab goes to the next multiple of 8 columns
    // plus one, and the bell code prints nothing; every other byte is a glyph.
    // Each cell is filled with the background colour under its glyph.
    void print(std::string_view text, bool line_end = true);
    // Prints blanks up to column col; when the cursor is already past it,
    // moves to the next row first, except on the bottom row, where the cursor
    // stays where it is so that a tab never scrolls the screen.
    void tab(int col);
    // A negative value keeps that colour.
    void color(int foreground, int background = -1);
    int foreground() const { return fg_; }
    int background() const { return bg_; }
    // Clears text and pixels to the background colour; cursor to row 1, column 1.
    void cls();

    // --- graphics, pixel coordinates, colours 0..15 ---
    void pset(int x, int y, int color);
    int point(int x, int y) const;  // -1 outside the screen
    // A line whose dots follow a 16-bit pattern, high bit first, repeating
    // along the line from (x1, y1); a clear bit leaves its pixel alone.
    void line(int x1, int y1, int x2, int y2, int color, std::uint16_t pattern = 0xFFFF);
    void box(int x1, int y1, int x2, int y2, int color);
    void fill_box(int x1, int y1, int x2, int y2, int color);
    // Circle or arc; angles in radians counter-clockwise from east, the arc
    // running counter-clockwise from start to end (equal angles: the whole
    // circle). A negative angle also draws the radius to that end. aspect is
    // the ratio of vertical to horizontal radius on screen; when negative the
    // mode's own aspect is used (the screen's pixels are not square). With an
    // aspect above 1 the radius given is the vertical one.
    void circle(int cx, int cy, int radius, int color, float start = 0.0f, float end = 0.0f,
                float aspect = -1.0f);
    float mode_aspect() const;
    // Flood fill from (x, y) with fill, bounded by pixels of colour border.
    // Nothing happens when (x, y) is off screen or already of the border colour.
    void paint(int x, int y, int fill, int border);

    // One pixel of a drawing recorded once and stamped anywhere: its offset
    // from the point it is stamped at, and its colour as the mode stores it.
    struct StampDot {
        std::int16_t dx, dy;
        std::int32_t offset;  // dy rows and dx pixels on in the pixels
        std::uint8_t ink;
    };
    static StampDot stamp_dot(int dx, int dy, std::uint8_t ink) {
        return {static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy), dy * kWidth + dx,
                ink};
    }
    // Sets the pixel of each dot that lands on the screen, as the drawing
    // that was recorded sets them: text waiting in a cell is drawn before a
    // dot goes over it, and a changed pixel forgets what its cell showed.
    // No dot is further than reach from (x, y) in either direction.
    void stamp(int x, int y, std::span<const StampDot> dots, int reach);
    // A plain text screen for the command shell, and back to graphics; both
    // ways the screen is cleared.
    void text_screen(bool on);
    bool in_text_screen() const { return text_screen_; }

    // --- reading the screen back ---
    std::string text_row(int row) const;  // 80 characters, blank where nothing was printed
    unsigned char text_cell(int row, int col) const;
    std::span<const std::uint8_t> pixels() const {
        settle_all();
        return {pixels_, pixel_count()};
    }
    // The 25 text rows as UTF-8 lines, trailing blanks removed.
    std::string text_dump() const;
    // Grows with every change of the screen; a presenter compares it to know
    // whether there is anything new to show.
    std::uint64_t version() const { return version_; }

    // Writes FILE (PNG of the framebuffer) and FILE with .txt in place of .png
    // (the 25 shadow rows). Returns false when a file could not be written.
    bool screenshot(const std::string& png_path) const;
    // The PNG of the framebuffer as the screenshot file holds it; "" on failure.
    std::string screenshot_png() const;

    void present();
    Presenter* presenter() const { return presenter_.get(); }
    bool headless() const { return !presenter_ || presenter_->headless(); }

    // The PC character set as Unicode, for the shadow text and the fonts.
    static char32_t pc_to_unicode(unsigned char c);

  private:
    // Lines far longer than the screen are cut to this box before they are
    // walked, so a wild coordinate cannot make a line take forever.
    static constexpr long long kWalkLimit = 4096;

    void draw_char(int row, int col, unsigned char c);
    // Records that a cell shows c, drawn as `key` (see cell_key) when next looked at.
    void set_cell(int row, int col, unsigned char c, CellKey key);
    void new_line();
    void scroll_up();
    std::uint8_t ink(int color) const {  // a colour as this mode stores it
        const int c = color & 15;
        if (mode_ == DisplayMode::Cga2) return c == 0 ? 0 : 15;
        return static_cast<std::uint8_t>(c);
    }
    void put(int x, int y, std::uint8_t c) {
        if (x >= 0 && y >= 0 && x < width() && y < height()) {
            std::uint8_t& px = pixels_[y * width() + x];
            if (px == c) return;
            px = c;
            forget_cell(x, y);
        }
    }
    void hline(int x1, int x2, int y, std::uint8_t c);
    void level_pair(int x1, int x2, int y1, int y2, std::uint8_t c);
    void column(int x, int y1, int y2, std::uint8_t c);

    // Text is drawn into the pixels lazily: print records what each cell
    // must show (wanted_), and the cells are drawn when anything looks at or
    // draws over their pixels (settle), so a status row printed many times
    // between two frames is drawn once. drawn_ is what the pixels of a cell
    // show, as a key of the glyph and its colours, or kUnknown once anything
    // else drew there; a cell that already shows its glyph is not drawn again.
    static constexpr CellKey kUnknown = 0;
    CellKey cell_key(unsigned char c, std::uint8_t fg, std::uint8_t bg) const;
    // A key also says which pixel rows of the cell a level line later drew
    // across its whole width, and in which colour: at most two such rows,
    // the lower-numbered first (bits 32-47 and 48-63, each 0x8000 | row << 4
    // | colour). False when the key is unknown or has no room for another.
    static bool add_row_overlay(CellKey& key, int row, std::uint8_t colour) {
        const CellKey entry = 0x8000u | (static_cast<unsigned>(row) << 4) | colour;
        const CellKey rows = key >> 32;
        // Mostly the first row added, or the same row again.
        if (rows == 0) {
            if (key == kUnknown) return false;
            key |= entry << 32;
            return true;
        }
        if ((rows & 0xFFFF) == entry || (rows >> 16) == entry) return true;
        // One row there already, above this one: this one goes second.
        if ((rows >> 16) == 0 && ((rows >> 4) & 0x1F) < static_cast<unsigned>(row)) {
            key |= entry << 48;
            return true;
        }
        return add_row_overlay_in_general(key, row, colour);
    }
    // Any case: a row already there takes the new colour, rows kept in order.
    static bool add_row_overlay_in_general(CellKey& key, int row, std::uint8_t colour);
    void forget_cell(int x, int y) {
        drawn_[static_cast<std::size_t>(cell_row_of_y_[static_cast<std::size_t>(y)] * kTextCols +
                                        (x >> 3))] = kUnknown;
    }
    // Every cell of pixel rows y1..y2 (inside the screen) from pixel column x1 to x2.
    // Mostly a short span of a flood fill: its first and last cells are
    // set in place.
    void forget_cells(int x1, int y1, int x2, int y2) {
        const int r1 = cell_row_of_y_[static_cast<std::size_t>(y1)];
        const int r2 = cell_row_of_y_[static_cast<std::size_t>(y2)];
        for (int r = r1; r <= r2; ++r) {
            CellKey* const row = &drawn_[static_cast<std::size_t>(r * kTextCols)];
            const int c1 = x1 >> 3, c2 = x2 >> 3;
            row[c1] = row[c2] = kUnknown;
            if (c2 - c1 > 1) std::fill(row + c1 + 1, row + c2, kUnknown);
        }
    }
    void set_cell_geometry();
    // Draws the waiting cells that cover any pixel of the rectangle (clipped
    // to the screen), or all of them.
    void settle(int x1, int y1, int x2, int y2) const {
        if (waiting_ > 0) settle_cells(x1, y1, x2, y2);
    }
    void settle_all() const {
        if (waiting_ > 0) settle_cells(0, 0, width() - 1, height() - 1);
    }
    void settle_cells(int x1, int y1, int x2, int y2) const;
    // The same for the cells of text row r (from 0) from column col1 to col2
    // (from 0, col1 <= col2, both on the screen).
    void settle_row(int r, int col1, int col2) const {
        // Mostly a row where nothing waits; else a plain scan of the cells.
        if (waiting_in_row_[static_cast<std::size_t>(r)] == 0) return;
        const auto row_cells = static_cast<std::size_t>(r * kTextCols);
        for (int col = col1; col <= col2; ++col) {
            const std::size_t cell = row_cells + static_cast<std::size_t>(col);
            if (wanted_[cell] != kUnknown) draw_cell(cell);
        }
    }
    // Draws the glyph a waiting cell waits for; it is counted out of the waiting ones.
    void draw_cell(std::size_t cell) const;
    void drop_waiting_cells(CellKey drawn_key);

    std::unique_ptr<Presenter> presenter_;
    DisplayMode mode_ = DisplayMode::Ega;
    // The pixels are a window of the screen's size that slides down through
    // a store twice as high: scrolling moves the window by a text row, and
    // only when it reaches the end of the store is it moved back to the top.
    std::size_t pixel_count() const { return static_cast<std::size_t>(width() * height()); }
    void place_window(std::size_t first_row);
    std::vector<std::uint8_t> pixel_store_;
    std::uint8_t* pixels_ = nullptr;        // row 0 of the screen, inside pixel_store_
    std::vector<std::uint8_t> paint_done_;  // the flood fill's marks, all clear between fills
    std::vector<std::pair<std::size_t, std::size_t>> paint_marked_;  // its storage, kept
    std::vector<std::pair<int, int>> paint_stack_;
    std::array<std::array<unsigned char, kTextCols>, kTextRows> cells_{};
    int row_ = 1;
    int col_ = 1;
    int fg_ = 7;
    int bg_ = 0;
    bool text_screen_ = false;
    std::uint64_t version_ = 0;
    mutable std::array<CellKey, kTextRows * kTextCols> drawn_{};
    mutable std::array<CellKey, kTextRows * kTextCols> wanted_{};  // kUnknown: nothing waits
    mutable std::array<int, kTextRows> waiting_in_row_{};
    mutable int waiting_ = 0;
    std::array<std::uint8_t, 350> cell_row_of_y_{};  // the text row (from 0) of a pixel row
    std::array<bool, 256> blank_glyph_{};            // glyphs without a pixel set
    const class Font* font_ = nullptr;               // the mode's font
    // The cell keys of every glyph in the colours (fg << 8 | bg) of the last long run printed.
    static constexpr std::uint32_t kNoRunKeys = 0xFFFFFFFFu;
    std::array<CellKey, 256> run_keys_{};
    std::uint32_t run_keys_colours_ = kNoRunKeys;
    // The flood fill from (x, y) in f bounded by b, with marks of the filled
    // pixels (std::true_type) or without (false_type: f is b).
    template <class Marks>
    void paint_spans(int x, int y, std::uint8_t f, std::uint8_t b, Marks marks);
    // The glyphs without a pixel set, as display_runs::RunColours reads them.
    std::array<std::uint8_t, 32> blank_bits_{};
};
