/*
 * Checks the screen emulation from outside, by driving a Display and comparing its pixels, text
 * rows and cursor with expected values. Some tests work out a cell's pixels by hand; others replay
 * seeded random calls on two displays that must end up alike, because text reaches the pixels late
 * and that delay must not show. The rest cover character set mapping, font parsing, PNG and text
 * screenshots, and the signal that requests one. A Display with no mode set is expected to be 640
 * by 350, with 25 rows of 80 cells, each 8 by 14.
 */
#include "platform/display.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>

#include "platform/font.h"
#include "platform/headless.h"
#include "platform/pixel_extent.h"
#include "platform/posix/signals.h"

namespace {

// Two random numbers go into the name so that test runs at the same time get separate directories.
// The caller has to remove the directory.
std::filesystem::path fresh_dir() {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("teko_display_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Reads a PNG back as RGB bytes.
bool read_png(const std::string& path, int& w, int& h, std::vector<std::uint8_t>& rgb) {
    // libpng's simplified reader needs the struct zeroed and its version set before the first
    // call. The header is read first, since the buffer size depends on the image size and the
    // chosen format. The width and height are written only on success.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    return true;
}

}  // namespace

TEST(DisplayModes, TwoColourModeDrawsOnlyBlackAndWhite) {
    Display d;
    ASSERT_TRUE(d.set_mode(DisplayMode::Cga2));
    EXPECT_EQ(d.height(), 200);
    // In this mode a non-zero colour is stored as 15 and zero stays 0, so 4 and 9 both read back
    // as 15.
    d.pset(1, 1, 4);
    d.line(0, 10, 50, 10, 9);
    d.pset(2, 2, 0);
    EXPECT_EQ(d.point(1, 1), 15);
    EXPECT_EQ(d.point(25, 10), 15);
    EXPECT_EQ(d.point(2, 2), 0);
    // The box edge is stored as 15, not 12. If paint looked for a literal 12 it would find no
    // border and spill out to (5, 30), which must stay 0.
    d.box(10, 20, 30, 40, 12);
    d.paint(20, 30, 6, 12);  // the border colour is mapped too
    EXPECT_EQ(d.point(20, 30), 15);
    EXPECT_EQ(d.point(5, 30), 0);
}

TEST(DisplayModes, RefusedModeLeavesTheScreenAsItWas) {
    auto presenter = std::make_unique<HeadlessPresenter>();
    // The refusal is set up before the move, because the Display takes ownership of the presenter
    // and the local pointer is empty afterwards.
    presenter->refuse(DisplayMode::Ega);
    Display d(std::move(presenter));
    EXPECT_FALSE(d.set_mode(DisplayMode::Ega));
    // The same Display must still accept another mode after a refusal, with its buffer and cell
    // height matching that mode: 200 lines over 25 rows gives cells 8 high.
    ASSERT_TRUE(d.set_mode(DisplayMode::Cga16));
    EXPECT_EQ(d.mode(), DisplayMode::Cga16);
    EXPECT_EQ(d.height(), 200);
    EXPECT_EQ(d.pixels().size(), 640u * 200u);
    EXPECT_EQ(d.cell_height(), 8);
}

TEST(DisplayText, GlyphInForegroundOnCellBackground) {
    if (Font::ega().blank()) GTEST_SKIP() << "console font Uni2-VGA14.psf.gz is not installed";
    Display d;
    // Colour 2 differs from both the text colour 14 and its background 1, so a pixel written
    // outside the cell would show up.
    d.fill_box(0, 0, 639, 349, 2);
    d.color(14, 1);
    d.locate(2, 3);
    d.print("A", false);
    EXPECT_EQ(d.text_cell(2, 3), 'A');
    EXPECT_EQ(d.cursor_col(), 4);
    // Rows and columns count from 1 and cells are 8 by 14, so row 2, column 3 starts at x = (3 -
    // 1) * 8 = 16 and y = (2 - 1) * 14 = 14.
    const int x0 = 16, y0 = 14;
    // Row 7 of the 8x14 "A" is its bar: seven dots and one blank.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(d.point(x0 + x, y0 + 7), x < 7 ? 14 : 1) << x;
    for (int x = 0; x < 8; ++x) EXPECT_EQ(d.point(x0 + x, y0), 1) << x;  // top row blank
    EXPECT_EQ(d.point(x0 + 3, y0 + 2), 14);                              // the apex
    EXPECT_EQ(d.point(x0 - 1, y0 + 7), 2);  // the cell beside is untouched
    EXPECT_EQ(d.point(x0 + 8, y0 + 7), 2);
    EXPECT_EQ(d.point(x0, y0 + 14), 2);

    Display cga;
    ASSERT_TRUE(cga.set_mode(DisplayMode::Cga16));
    cga.color(10, 4);
    // The last cell of the screen. Filling it without a line end must not scroll yet, or the block
    // would move up and (639, 199) would lose colour 10.
    cga.locate(25, 80);
    cga.print("\xDB", false);  // the full block fills its 8x8 cell
    if (!Font::cga().blank()) {
        EXPECT_EQ(extent_of(cga, 10).count, 64);
    }
    EXPECT_EQ(cga.point(639, 199), 10);
}

TEST(DisplayText, PrintWrapsTabsAndEndsLines) {
    Display d;
    // 85 characters put 80 on row 3 and 5 on row 4; the line end that print adds by default then
    // leaves the cursor at row 5, column 1.
    d.locate(3, 1);
    d.print(std::string(85, 'x'));
    EXPECT_EQ(d.text_row(3), std::string(80, 'x'));
    EXPECT_EQ(d.text_row(4).substr(0, 6), "xxxxx ");
    EXPECT_EQ(d.cursor_row(), 5);
    EXPECT_EQ(d.cursor_col(), 1);

    d.locate(6, 1);
    d.print(std::string(80, 'y'));  // exactly one row: one line end, not two
    EXPECT_EQ(d.cursor_row(), 7);

    d.locate(8, 1);
    // The tab moves from column 3 to column 9, so "c" lands at index 8 of the row. The carriage
    // return and line feed together count as one line end, which puts "d" on row 9 and not row 10.
    d.print("ab\tc\r\nd\n", false);
    EXPECT_EQ(d.text_row(8).substr(0, 10), "ab      c ");
    EXPECT_EQ(d.text_row(9).substr(0, 2), "d ");
    EXPECT_EQ(d.cursor_row(), 10);

    d.locate(11, 1);
    d.print("0123456789", false);
    d.locate(11, 1);
    d.print("ab", false);
    // The cursor is at column 3 after "ab", so columns 3 to 5 are blanked and the bar replaces the
    // "5" in column 6. The digits from column 7 on stay.
    d.tab(6);  // blanks over what was there
    d.print("|", false);
    EXPECT_EQ(d.text_row(11).substr(0, 10), "ab   |6789");
    d.tab(3);  // already past it: the next row
    EXPECT_EQ(d.cursor_row(), 12);
    EXPECT_EQ(d.cursor_col(), 3);
}

// Long texts with control characters anywhere in them, among glyphs of low
// codes, show the same text, cursor and pixels whether printed whole or a
// character at a time (a carriage return and its line feed kept together).
TEST(DisplayText, TextPrintedWholeOrInPiecesShowsTheSame) {
    // The fixed seed makes a failing round repeatable. Plain modulo is used because the standard
    // fixes the output of mt19937 but not that of its distributions.
    std::mt19937 rng(5);
    auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Both displays live through all rounds, so each text lands on what earlier rounds left, and a
    // difference can surface in a later round.
    Display whole, pieces;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        for (int k = any(200); k > 0; --k) {
            // About one character in twenty is a line end, bell or tab, and one in twenty a code
            // from 0 to 15. The rest are 32 to 255.
            const int kind = any(20);
            text += static_cast<char>(kind == 0   ? "\r\n\a\t"[any(4)]
                                      : kind == 1 ? any(16)
                                                  : 32 + any(224));
        }
        const int row = 1 + any(25), col = 1 + any(80), colour = any(16);
        const bool line_end = any(2) != 0;
        for (Display* d : {&whole, &pieces}) {
            d->color(colour, colour / 3);
            d->locate(row, col);
        }
        whole.print(text, line_end);
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A pair of carriage return and line feed is passed as one piece, since split in two
            // it could count as two line ends. The extra step on i then skips the line feed.
            const std::size_t n =
                text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            pieces.print(std::string_view(text).substr(i, n), false);
            i += n - 1;
        }
        // The pieces are printed without a line end, so the one that the whole text got is added
        // here, even when the text is empty.
        if (line_end) pieces.print("", true);
        ASSERT_EQ(whole.text_dump(), pieces.text_dump()) << "round " << round;
        ASSERT_EQ(whole.cursor_row(), pieces.cursor_row()) << "round " << round;
        ASSERT_EQ(whole.cursor_col(), pieces.cursor_col()) << "round " << round;
        // Pixels are compared only every twentieth round, which lets text from many rounds pile up
        // before it is looked at.
        if (round % 20 == 0) {
            ASSERT_TRUE(std::ranges::equal(whole.pixels(), pieces.pixels())) << "round " << round;
        }
    }
}

TEST(DisplayText, LineEndOnTheBottomRowScrollsTextAndPixels) {
    Display d;
    d.locate(1, 1);
    d.print("first");
    d.print("second");
    // Row 2 covers y 14 to 27, so the dot is at y 17. Scrolling by one 14-line row moves it to y
    // 3.
    d.pset(5, 14 + 3, 13);  // a dot inside row 2
    // Set before the scroll, because the row that opens at the bottom, y 336 to 349, is filled
    // with the current background.
    d.color(7, 4);
    d.locate(25, 1);
    d.print("bottom");
    EXPECT_EQ(d.text_row(1).substr(0, 7), "second ");
    EXPECT_EQ(d.text_row(24).substr(0, 7), "bottom ");
    EXPECT_EQ(d.text_row(25), std::string(80, ' '));
    EXPECT_EQ(d.cursor_row(), 25);
    EXPECT_EQ(d.point(5, 3), 13);
    EXPECT_EQ(d.point(0, 349), 4);  // the new row has the background colour
    EXPECT_EQ(d.point(639, 336), 4);

    // "a" and "b" take columns 79 and 80 of row 25. "c" has no room, so the screen scrolls, "ab"
    // moves to row 24 and "c" starts the new row 25.
    d.locate(25, 79);
    d.print("abc", false);  // runs off the last column: wraps and scrolls
    EXPECT_EQ(d.text_row(24).substr(78), "ab");
    EXPECT_EQ(d.text_row(25).substr(0, 2), "c ");
}

TEST(DisplayText, ClsTextScreenAndDump) {
    Display d;
    d.color(7, 1);
    d.locate(4, 5);
    // In the dump each row loses its trailing blanks and ends with a newline, so the three empty
    // rows above give three bare newlines. Byte 0xF8 comes out as the UTF-8 degree sign.
    d.print("N 39\xF8 W  ");
    EXPECT_EQ(d.text_dump().substr(0, 3), "\n\n\n");
    EXPECT_NE(d.text_dump().find("    N 39\u00B0 W\n"), std::string::npos);
    // Entering the text screen clears the text and fills the pixels with the current background,
    // here 1.
    d.text_screen(true);
    EXPECT_TRUE(d.in_text_screen());
    EXPECT_EQ(d.text_row(4), std::string(80, ' '));
    EXPECT_EQ(d.point(320, 175), 1);
    d.text_screen(false);
    EXPECT_FALSE(d.in_text_screen());
    EXPECT_EQ(d.cursor_row(), 1);
}

// Text is drawn into the pixels only when something looks at them or draws
// over them. A screen looked at after every step and one looked at only at
// the end must hold the same pixels, whatever mix of text and graphics made
// them: text under lines, lines under text, the same text printed again,
// fills bounded by glyphs, scrolling.
TEST(DisplayText, PixelsAreTheSameWhenTheyAreLookedAtLateOrAfterEveryStep) {
    for (const DisplayMode mode : {DisplayMode::Ega, DisplayMode::Cga16, DisplayMode::Cga2}) {
        Display watched, unwatched;
        watched.set_mode(mode);
        unwatched.set_mode(mode);
        std::mt19937 rng(11);
        auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        for (int step = 0; step < 3000; ++step) {
            const int op = any(14);
            // The ranges, x from -20 to 659 and y from -15 to 364, pass every edge so that
            // clipping is tested too. All values are drawn before the loop over the displays;
            // drawn inside it, the two would get different calls.
            const int a = any(680) - 20, b = any(380) - 15, c = any(680) - 20, e = any(380) - 15;
            const int colour = any(16), row = 1 + any(25), col = 1 + any(80);
            const int back = any(2) ? colour / 2 : -1, radius = any(60);
            const bool solid = any(2) != 0, line_end = any(4) == 0;
            std::string text;
            for (int k = any(90); k > 0; --k) text += static_cast<char>(any(3) ? 32 + any(95) : 32);
            for (Display* d : {&watched, &unwatched}) {
                switch (op) {
                    case 0:
                    case 1:
                    case 2:
                    case 3:
                        d->color(colour, back);
                        d->locate(row, col);
                        d->print(text, line_end);
                        break;
                    case 4:
                        d->line(a, b, c, e, colour, solid ? 0xFFFF : 0xF0F3);
                        break;
                    case 5:
                        d->line(a, b, c, b, colour, solid ? 0xFFFF : 0xCC0F);
                        break;
                    case 6:
                        d->line(a, b, a, e, colour, solid ? 0xFFFF : 0x8001);
                        break;
                    case 7:
                        d->box(a, b, c, e, colour);
                        break;
                    case 8:
                        d->fill_box(a, b, a + 20, b + 9, colour);
                        break;
                    case 9:
                        d->circle(a, b, radius, colour);
                        break;
                    case 10:
                        // Flipping bits with 5 always gives a border colour unlike the fill
                        // colour: 12 ^ 5 is 9.
                        d->paint(a, b, colour, colour ^ 5);
                        break;
                    case 12:
                    case 13: {
                        // A text row printed and outlined, as the heard lists do.
                        const int h = d->cell_height();
                        d->color(colour, back);
                        d->locate(row, 1);
                        d->print(text, false);
                        // The outline runs along the outermost pixels of the row's cells, so it
                        // cuts into the glyphs just printed. Row 3 with 14-line cells gives y 28
                        // to 41.
                        d->box(0, (row - 1) * h, 639, row * h - 1, (colour + 3) & 15);
                        break;
                    }
                    default:
                        d->pset(a, b, colour);
                        break;
                }
            }
            (void)watched.pixels();
        }
        // This is the first time the pixels of the unwatched display are read, so its pending text
        // has to be settled correctly here.
        EXPECT_TRUE(std::ranges::equal(unwatched.pixels(), watched.pixels()))
            << "mode " << static_cast<int>(mode);
    }
}

// A cell whose pixels anything drew over forgets the glyph it showed: the
// same text printed again over drawings of every kind shows just the text.
TEST(DisplayText, TextPrintedAgainOverDrawingsShowsOnlyTheText) {
    for (const DisplayMode mode : {DisplayMode::Ega, DisplayMode::Cga16, DisplayMode::Cga2}) {
        std::mt19937 rng(23);
        auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        for (int round = 0; round < 60; ++round) {
            std::vector<std::string> rows;
            for (int r = 0; r < Display::kTextRows; ++r) {
                std::string row;
                for (int k = 0; k < Display::kTextCols; ++k)
                    row += static_cast<char>(any(3) ? 32 + any(224) : 32);
                rows.push_back(row);
            }
            const int fg = any(16), bg = any(16);
            auto print_rows = [&](Display& d) {
                d.color(fg, bg);
                // Each row is exactly 80 characters and printed without a line end, so row 25
                // fills up without scrolling the others away.
                for (int r = 0; r < Display::kTextRows; ++r) {
                    d.locate(r + 1, 1);
                    d.print(rows[static_cast<std::size_t>(r)], false);
                }
            };
            Display plain, drawn_over;
            plain.set_mode(mode);
            drawn_over.set_mode(mode);
            print_rows(plain);
            print_rows(drawn_over);
            (void)drawn_over.pixels();  // the text is drawn before the drawings go over it
            for (int n = 1 + any(6); n > 0; --n) {
                const int a = any(700) - 30, b = any(400) - 25, c = any(700) - 30,
                          e = any(400) - 25;
                const int colour = any(16);
                // Half the lines are solid; the others take the low 16 bits of a random number as
                // their pattern.
                const auto pattern = static_cast<std::uint16_t>(any(2) ? 0xFFFF : rng());
                switch (any(7)) {
                    case 0:
                    case 1:
                        drawn_over.line(a, b, c, e, colour, pattern);
                        break;
                    case 2:
                        drawn_over.line(a, b, c, b, colour, pattern);
                        break;
                    case 3:
                        drawn_over.line(a, b, a, e, colour, pattern);
                        break;
                    case 4:
                        drawn_over.circle(a, b, any(80), colour);
                        break;
                    case 5:
                        drawn_over.fill_box(a, b, a + any(40), b + any(30), colour);
                        break;
                    default:
                        drawn_over.box(a, b, c, e, colour);
                        break;
                }
            }
            // Same text and colours as before, so a cell still believed to show its glyph could be
            // skipped and keep the drawing.
            print_rows(drawn_over);
            ASSERT_TRUE(std::ranges::equal(plain.pixels(), drawn_over.pixels()))
                << "mode " << static_cast<int>(mode) << " round " << round;
        }
    }
}

// A stamp sets the same pixels as setting its dots one by one, over text
// waiting or drawn, near the edges and off them, and a cell it changed shows
// its text again when that text is printed again.
TEST(PcCharset, MapsThePcCharacterSet) {
    EXPECT_EQ(Display::pc_to_unicode(248), U'\u00B0');
    EXPECT_EQ(Display::pc_to_unicode('A'), U'A');
    EXPECT_EQ(Display::pc_to_unicode(0x80), U'\u00C7');
    EXPECT_EQ(Display::pc_to_unicode(0xDB), U'\u2588');
    EXPECT_EQ(Display::pc_to_unicode(0x01), U'\u263A');
    EXPECT_EQ(Display::pc_to_unicode(0xFF), U'\u00A0');
    // Going there and back for every code from 1 to 255 also proves that no two of them share a
    // Unicode character.
    for (int c = 1; c < 256; ++c)
        EXPECT_EQ(pc_charset::from_unicode(Display::pc_to_unicode(static_cast<unsigned char>(c))),
                  c)
            << c;
    EXPECT_EQ(pc_charset::from_unicode(U'\u20AC'), -1);
    // The euro sign, which has no code in the set, and the cut-off lead byte 0xC3 at the end are
    // both dropped.
    EXPECT_EQ(pc_charset::from_utf8("a\u00B0\u00E9\u20AC\xC3"), "a\xF8\x82");
}

TEST(Screenshot, WritesPngAndTextBeside) {
    const auto dir = fresh_dir();
    struct Case {
        DisplayMode mode;
        int height;
    } cases[] = {{DisplayMode::Ega, 350}, {DisplayMode::Cga16, 200}, {DisplayMode::Cga2, 200}};
    for (const Case& c : cases) {
        Display d;
        ASSERT_TRUE(d.set_mode(c.mode));
        d.locate(1, 1);
        d.print(" Rng  64 Miles  ");
        d.print("39\xF8");
        d.pset(3, 4, 12);
        // Both 200-line modes write the same file name, so each picture is checked before the next
        // pass replaces it.
        const std::string png = (dir / ("shot" + std::to_string(c.height) + ".png")).string();
        ASSERT_TRUE(d.screenshot(png));
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgb;
        ASSERT_TRUE(read_png(png, w, h, rgb)) << png;
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, c.height);
        // Three bytes per pixel and no row padding: (3, 4) is pixel 4 * 640 + 3 = 2563, at byte
        // 7689.
        const std::size_t at = (4u * 640u + 3u) * 3u;
        // Colour 12 is light red in the 16-colour modes, but the two-colour mode stores it as 15,
        // which is white.
        const std::uint32_t expect = c.mode == DisplayMode::Cga2 ? 0xFFFFFF : 0xFF5555;
        EXPECT_EQ(rgb[at], expect >> 16);
        EXPECT_EQ(rgb[at + 1], (expect >> 8) & 0xFF);
        EXPECT_EQ(rgb[at + 2], expect & 0xFF);
        std::ifstream txt(png.substr(0, png.size() - 4) + ".txt");
        std::stringstream all;
        all << txt.rdbuf();
        // Leading and inner blanks are kept and trailing ones dropped. Two text rows and 23 empty
        // ones make up the 25 rows.
        EXPECT_EQ(all.str(), " Rng  64 Miles\n39\u00B0\n" + std::string(23, '\n'));
    }
    Display d;
    // Screenshot does not create the missing parent directory; it reports failure.
    EXPECT_FALSE(d.screenshot((dir / "missing" / "x.png").string()));
    std::filesystem::remove_all(dir);
}

TEST(FontFiles, BadOrMissingFontsLeaveBlankGlyphs) {
    Font font(14);
    EXPECT_FALSE(font.load("/nonexistent/font.psf.gz"));
    EXPECT_TRUE(font.blank());
    // A font that failed to load still hands out glyphs of full height, all zero, so drawing code
    // can read 14 rows without asking first.
    for (int r = 0; r < 14; ++r) EXPECT_EQ(font.pc_glyph('A')[r], 0);

    std::vector<std::uint8_t> bytes = {0x36, 0x04, 0x02, 0x0E};  // PSF1 header, no glyphs
    EXPECT_FALSE(font.parse(bytes));
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {  // garbage never crashes or reads outside
        std::vector<std::uint8_t> junk(rng() % 600);
        for (auto& b : junk) b = static_cast<std::uint8_t>(rng());
        // Half the rounds get the PSF1 magic bytes, when there is room, so that the parser goes
        // beyond its first check and has to cope with a random header and size.
        if (junk.size() > 4 && i % 2) junk[0] = 0x36, junk[1] = 0x04;
        font.parse(junk);
    }
}

TEST(FontFiles, ReadsPsf2WithUnicodeTable) {
    // Two 8x2 glyphs: glyph 0 is the degree sign, glyph 1 the letter A.
    std::vector<std::uint8_t> b(32, 0);
    // Writes a 32-bit value low byte first, in place, which is why b starts with its full 32
    // header bytes.
    auto le = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = (v >> (8 * i)) & 0xFF;
    };
    // PSF2 header: magic, header size 32, flag for a Unicode table, two glyphs of 2 bytes each,
    // height 2, width 8. The version at offset 4 stays 0.
    le(0, 0x864AB572u), le(8, 32), le(12, 1), le(16, 2), le(20, 2), le(24, 2), le(28, 8);
    // Each glyph's table entry ends with 0xFF, and 0xFE starts a sequence of several characters.
    // So glyph 0 stands for the degree sign, and glyph 1 for "A" and for the sequence "AB".
    const std::uint8_t rest[] = {0x18, 0x24, 0x81, 0x42,                         // glyphs
                                 0xC2, 0xB0, 0xFF, 'A',  0xFE, 'A', 'B', 0xFF};  // table
    b.insert(b.end(), std::begin(rest), std::end(rest));
    Font font(2);
    ASSERT_TRUE(font.parse(b));
    EXPECT_EQ(font.height(), 2);
    EXPECT_EQ(font.pc_glyph(248)[0], 0x18);
    EXPECT_EQ(font.pc_glyph('A')[1], 0x42);
    EXPECT_EQ(font.pc_glyph('B')[0], 0);  // only in a sequence: not a glyph of its own
}

TEST(Screenshot, SignalOnlyRaisesARequestTakenOnce) {
    // The handler must be in place before the first raise, because SIGUSR1 ends the process by
    // default.
    ASSERT_TRUE(install_screenshot_signal());
    EXPECT_FALSE(take_screenshot_request());
    std::raise(SIGUSR1);
    std::raise(SIGUSR1);  // two before the loop looks: one screenshot
    EXPECT_TRUE(take_screenshot_request());
    EXPECT_FALSE(take_screenshot_request());
}
