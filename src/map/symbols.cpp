// Every symbol is a main shape (the first row of the table that lists it)
// plus any additions whose list holds it, and a centre dot. The offsets are
// pixels from the station's point with y growing downwards.
#include "map/symbols.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "map/projection.h"

namespace {

// Draws a map symbol by composing pixel shapes, and replays it from a recording when the same
// drawing is asked for again. draw_symbol looks in the SymbolStamps cache by colour, mode,
// character and tint; on a miss, record_drawing runs the shapes through a Pen onto a scratch
// display, where a Recorder cuts the result into parts at each flood fill. stamp_at then puts the
// parts and the live fills on the map in their original order. A recording that is not usable
// makes the caller draw the shapes directly. A Pen can also list shapes instead of drawing them,
// which is how symbol_shapes works.
class Recorder;

// Shape offsets are relative to (X, Y), and C is the station's colour. Each drawing method has two
// destinations: the list when one is set, otherwise display d. Only fill also looks at the
// recorder; other shapes reach a recording simply because d is then the scratch display.
struct Pen {
    Display& d;
    int X, Y, C;
    Recorder* recorder = nullptr;  // set while a symbol is being recorded
    // Set when the shapes are only listed (symbol_shapes), not drawn.
    std::vector<SymbolShape>* listed = nullptr;
    // A negative colour means the station's own, so tables can mix fixed colours with the
    // caller's: c(-1) gives C, c(14) stays 14.
    int c(int colour) const { return colour < 0 ? C : colour; }
    // Returns true when the shape was listed, which tells the caller to stop before touching the
    // display. The colour is stored unresolved, so -1 stays -1 in the list.
    bool list(char kind, int x1, int y1, int x2, int y2, int colour, float a = 0,
              float b = 0) const {
        if (!listed) return false;
        listed->push_back({kind, x1, y1, x2, y2, a, b, colour});
        return true;
    }
    void line(int x1, int y1, int x2, int y2, int colour = -1) const {
        if (list('L', x1, y1, x2, y2, colour)) return;
        d.line(X + x1, Y + y1, X + x2, Y + y2, c(colour));
    }
    void box(int x1, int y1, int x2, int y2) const {
        if (list('B', x1, y1, x2, y2, -1)) return;
        d.box(X + x1, Y + y1, X + x2, Y + y2, C);
    }
    void fill_box(int x1, int y1, int x2, int y2, int colour = -1) const {
        if (list('F', x1, y1, x2, y2, colour)) return;
        d.fill_box(X + x1, Y + y1, X + x2, Y + y2, c(colour));
    }
    void circle(int x, int y, int r, int colour = -1) const {
        // A circle has no second corner, so its radius travels in x2 and y2 is 0; arc does the
        // same and adds its two angles.
        if (list('C', x, y, r, 0, colour)) return;
        d.circle(X + x, Y + y, r, c(colour));
    }
    void arc(int x, int y, int r, float a, float b, int colour = -1) const {
        if (list('A', x, y, r, 0, colour, a, b)) return;
        d.circle(X + x, Y + y, r, c(colour), a, b);
    }
    // Defined after Recorder, because its body calls a Recorder method and only the forward
    // declaration is known here.
    void fill(int x, int y, int colour = -1) const;
};

// How far from its point a recorded symbol is looked at: beyond its reach.
constexpr int kRecordReach = kSymbolReach + 8;
// 64 pixels either side of the centre plus the centre itself: 2 x 64 + 1 = 129.
constexpr int kRecordSide = 2 * kRecordReach + 1;

// Draws a symbol on a screen of one colour and keeps what each stretch
// between two flood fills drew; the fills themselves are only noted, and the
// screen is cleared again after each.
class Recorder {
  public:
    // Only the square the symbol can reach is looked at and cleared.
    Recorder(Display& d, int x, int y, int background)
        : d_(d), x_(x), y_(y), background_(background) {
        // Whatever an earlier recording left in the square must go, or it would be taken for part
        // of this drawing.
        clear();
    }
    // What a flood fill covers depends on the pixels already on the map, so it cannot be kept as
    // dots. The shapes before it become one part, the fill is noted by offset and colour, and the
    // square is cleared so that the next part holds just what is drawn afterwards.
    void fill(int x, int y, int colour) {
        keep();
        fills_.push_back({x, y, colour});
        clear();
    }
    // Copies the square row by row into a new shot. It must also be called once after the drawing
    // ends, to keep what followed the last fill; there is then always one more shot than fills.
    void keep() {
        const std::span<const std::uint8_t> px = d_.pixels();
        std::vector<std::uint8_t>& shot = shots_.emplace_back();
        shot.reserve(kRecordSide * kRecordSide);
        for (int y = y_ - kRecordReach; y <= y_ + kRecordReach; ++y) {
            // The whole square has to lie on the screen, since the offset is not checked. From the
            // centre of a 640x200 screen it covers rows 36 to 164 and columns 256 to 384.
            const auto row = px.subspan(
                static_cast<std::size_t>(y * d_.width() + x_ - kRecordReach), kRecordSide);
            shot.insert(shot.end(), row.begin(), row.end());
        }
    }
    const std::vector<std::vector<std::uint8_t>>& shots() const { return shots_; }
    const std::vector<SymbolStamp::Fill>& fills() const { return fills_; }

  private:
    void clear() {
        d_.fill_box(x_ - kRecordReach, y_ - kRecordReach, x_ + kRecordReach, y_ + kRecordReach,
                    background_);
    }
    Display& d_;
    int x_, y_, background_;
    std::vector<std::vector<std::uint8_t>> shots_;
    std::vector<SymbolStamp::Fill> fills_;
};

// Listing comes first, then recording, then painting. The fill colour is also the border colour,
// so the outline must already stand in that same colour or the paint runs out of the shape.
void Pen::fill(int x, int y, int colour) const {
    if (list('P', x, y, 0, 0, colour)) return;
    if (recorder) {
        recorder->fill(x, y, c(colour));
        return;
    }
    d.paint(X + x, Y + y, c(colour), c(colour));
}

bool listed(std::string_view list, char s) { return list.find(s) != std::string_view::npos; }

void star8(const Pen& p, int a, int b) {
    p.line(a - 5, b - 5, a + 5, b + 5);
    p.line(a - 5, b + 5, a + 5, b - 5);
    p.line(a - 7, b, a + 7, b);
    p.line(a, b - 6, a, b + 6);
}

void cloud(const Pen& p) {
    p.arc(3, -3, 14, 0, 3.1f);
    p.arc(26, 0, 16, 0, 2.5f);
    p.arc(-21, 0, 13, 0, 3.3f);
    p.arc(8, -16, 18, 0, 2.7f);
    p.arc(-12, -12, 10, 0.4f, 3.4f);
    p.line(-35, 2, 17, 2);
    p.line(-12, 0, 41, 0);
}

// The order matters: each circle is closed before the fill that starts at its centre, and the arcs
// in 14 come last because a fill bounded by 6 or 4 would paint over them.
void fire(const Pen& p) {
    p.fill_box(-16, -3, 16, 0, 12);
    p.fill_box(-2, -22, 4, 0, 6);
    p.circle(-9, -8, 6, 6);
    p.fill(-9, -8, 6);
    p.circle(9, -6, 5, 6);
    p.fill(9, -6, 6);
    p.circle(0, -6, 6, 4);
    p.fill(0, -6, 4);
    p.arc(-20, -20, 30, 5.5f, 1, 14);
    p.arc(20, -20, 26, 2.2f, 4, 14);
    p.arc(-22, -14, 20, 5.5f, 1, 14);
    p.arc(7, -16, 22, 2.2f, 4, 14);
    p.arc(21, -14, 15, 2.2f, 4, 14);
    p.arc(-3, -14, 17, 5.5f, 1, 14);
}

void weather_main(const Pen& p, char s) {
    switch (s) {
        case '@':
        case 'H':
            p.arc(-7, 0, 18, 0, 2.1f);
            p.arc(5, -4, 18, 4.2f, 6.2f);
            p.arc(5, 4, 18, 2.1f, 4.2f);
            return;
        case '`':
        case 'p':
        case 'T':
        case '(':
            cloud(p);
            return;
        case ':':
            fire(p);
            return;
        case 'w':
            for (auto [x, y] :
                 {std::pair{0, 0}, {-20, 0}, {20, 0}, {-10, 10}, {-30, 10}, {10, 10}, {30, 10}})
                p.arc(x, y, 10, 3.1f, 0);
            return;
        case '$':
            p.circle(0, 0, 20, 14);
            p.line(-25, -20, -20, -15, 14);
            p.line(25, -20, 20, -15, 14);
            p.line(0, -27, 0, -20, 14);
            return;
        case 'a':
        case 'g':
            p.line(-10, -20, 10, 20, 12);
            p.line(-10, -20, 10, -20, 12);
            p.line(10, -20, -4, -10, 12);
            p.fill(-5, -15, 12);
            return;
        case '*':
        case 'e':
            star8(p, 0, 0);
            star8(p, 25, 0);
            star8(p, -22, 0);
            return;
        case 'O':
            p.box(-25, 10, 50, -20);
            return;
        // Characters without a main shape, such as '/', '.' and '_', end here and get their look
        // from additions; one found in no table is left with just the centre dot.
        default:
            return;
    }
}

// Characters that share an outline share a case and are told apart in additions: '&' is this
// diamond filled, '}' has a cross in it and 'x' stays bare.
void main_shape(const Pen& p, char s) {
    switch (s) {
        case ']':
        case '[':
            p.box(-6, -6, 6, 6);
            return;
        case '&':
        case '}':
        case 'x':
            p.line(0, -6, 8, 0);
            p.line(0, -6, -8, 0);
            p.line(0, 6, 8, 0);
            p.line(0, 6, -8, 0);
            return;
        case ';':
            p.line(0, -10, -5, 0);
            p.line(0, -10, 5, 0);
            p.line(0, -9, -4, 0);
            p.line(0, -9, 4, 0);
            return;
        case '#':
            p.line(0, -6, 6, 6);
            p.line(0, -6, -6, 6);
            p.line(-6, 6, 8, -1);
            p.line(6, 6, -8, -1);
            p.line(-8, -1, 8, -1);
            p.fill(0, 0);
            return;
        case '=':
        case '>':
            p.fill_box(-8, -1, 8, 2);
            p.circle(-4, 4, 3);
            p.circle(4, 4, 3);
            return;
        case '\'':
            p.line(0, -2, -8, 2);
            p.line(0, -2, 8, 2);
            p.line(-8, 2, 8, 2);
            // The fill has to precede the narrow triangle below: its sides pass close by (0, 0)
            // and would confine the paint to the strip between them.
            p.fill(0, 0);
            p.line(0, -8, -2, 8);
            p.line(0, -8, 2, 8);
            p.line(-2, 8, 2, 8);
            return;
        case 'Y':
        case '~':
            p.fill_box(-8, 3, 8, 5);
            p.line(8, 5, 12, 3);
            p.line(8, 3, 12, 3);
            return;
        case 'o':
            p.circle(0, 0, 8);
            return;
        case ')':
            p.arc(0, 0, 8, 0, 3.2f);
            return;
        case 'u':
            p.arc(0, 0, 8, 3.2f, 0);
            return;
        case '!':
            p.fill_box(-7, -5, -5, 5);
            p.fill_box(-2, -5, 2, 5);
            p.fill_box(5, -5, 7, 5);
            return;
        case ',':
            p.fill_box(-7, 1, 7, 5);
            p.fill_box(1, -5, 7, 5);
            return;
        case '+':
            p.fill_box(-3, -5, 3, 5);
            p.fill_box(-7, -2, 7, 2);
            return;
        case '-':
            p.line(0, -8, -7, -1);
            p.line(0, -8, 7, -1);
            p.box(-5, -2, 5, 4);
            return;
        case '\\':
            p.line(0, -5, -7, 5);
            p.line(0, -5, 7, 5);
            p.line(-7, 5, 7, 5);
            return;
        case '%':
            p.circle(0, -3, 4);
            p.circle(-4, 3, 4);
            p.circle(4, 3, 4);
            return;
        case 'z':
            p.fill_box(-7, -5, 7, -4);
            p.fill_box(-7, -1, 7, 1);
            p.fill_box(-7, 4, 7, 5);
            return;
        default:
            weather_main(p, s);
            return;
    }
}

// Runs after main_shape because several fills here rely on outlines drawn there. The tests are
// independent, so one character may match more than one: 'Y' gets its two lines first and its fill
// further down.
void additions(const Pen& p, char s) {
    if (s == 'Y') {
        p.line(5, -8, 5, 3);
        p.line(5, -8, -6, 3);
    }
    if (s == '~') {
        p.fill_box(-2, -1, 6, 3);
        p.line(8, 3, 2, -5);
    }
    // The second triangle has no left edge of its own; the long line from (-10, -20) to (10, 20)
    // in weather_main closes it, in the same colour 12 that bounds the fill.
    if (s == 'g') {
        p.line(-4, -10, 16, -10, 12);
        p.line(16, -10, 0, 0, 12);
        p.fill(5, -5, 12);
    }
    if (listed("$p", s)) {
        // For 'p' this is the lower half of a sun under the cloud; for '$' it retraces the lower
        // half of the full circle and adds the remaining rays.
        p.arc(0, 0, 20, 3.1f, 0, 14);
        p.line(-38, 0, -30, 0, 14);
        p.line(30, 0, 38, 0, 14);
        p.line(-25, 20, -20, 15, 14);
        p.line(25, 20, 20, 15, 14);
        p.line(0, 27, 0, 20, 14);
    }
    if (listed("\"eT", s)) {
        // Six slanted strokes, starting at x = -30, -16, -2, 12, 26 and 40.
        for (int x = -30; x <= 40; x += 14) p.line(x, 8, x - 5, 15);
    }
    if (listed("/@", s)) {
        p.circle(0, 0, 4);
        p.fill(0, 0);
    }
    if (listed(".]", s)) {
        p.line(-5, -5, 5, 5);
        p.line(-5, 5, 5, -5);
    }
    if (s == '}') {
        p.line(-7, 0, 7, 0);
        p.line(0, -6, 0, 6);
    }
    // For 'Y' the area is closed by the two lines added above and the top of the main shape's box
    // at y = 3.
    if (listed("[&\\Y", s)) p.fill(0, 0);
    if (s == '>') p.circle(0, -2, 4);
    if (listed("_W", s)) {
        p.circle(0, 0, 8);
        p.fill(0, 0);
    }
}

void draw_shapes(const Pen& pen, char s, bool tint) {
    main_shape(pen, s);
    additions(pen, s);
    // Drawn last so that no fill or shape covers the dot; its colour is 4 or 15 whatever the
    // station's colour.
    pen.circle(0, 0, 1, tint ? 4 : 15);
}

// Lines, boxes and circles set the same pixels wherever their point is, so
// a drawing's shapes are drawn once on a black screen and once on a white
// one: a dot is what differs from the screen's colour, and on both screens
// it has the same colour (or the drawing is left to be done shape by shape).
template <class Draw>
SymbolStamp record_drawing(Program& p, int c, const Draw& draw) {
    SymbolStamp out;
    std::unique_ptr<Display>& kept = p.map.SymbolScratch;
    const DisplayMode mode = p.io.display.mode();
    // The scratch display is kept between recordings and replaced when the map's mode changes,
    // because a circle's pixels depend on the mode's aspect.
    if (!kept || kept->mode() != mode) {
        kept = std::make_unique<Display>();
        if (!kept->set_mode(mode)) return out;
    }
    Display& scratch = *kept;
    const int x = scratch.width() / 2, y = scratch.height() / 2;
    Recorder on_black(scratch, x, y, 0);
    draw(Pen{scratch, x, y, c, &on_black});
    on_black.keep();
    // Both recorders share the scratch screen, and constructing this one repaints the square
    // white, so the black run must be finished and kept first.
    Recorder on_white(scratch, x, y, 15);
    draw(Pen{scratch, x, y, c, &on_white});
    on_white.keep();
    const auto& black = on_black.shots();
    const auto& white = on_white.shots();
    if (black.size() != white.size()) return out;
    int reach = 0;
    for (std::size_t part = 0; part < black.size(); ++part) {
        std::vector<Display::StampDot>& dots = out.parts.emplace_back();
        const std::vector<std::uint8_t>& on_b = black[part];
        const std::vector<std::uint8_t>& on_w = white[part];
        for (std::size_t i = 0; i < on_b.size(); ++i) {
            // Mostly eight pixels at a time that nothing drew on.
            constexpr std::uint64_t kBlack = 0, kWhite = 0x0F0F0F0F0F0F0F0Full;
            // Blocks start at multiples of eight; i += 7 and the loop's own step skip one whole
            // block. The square has 129 x 129 = 16641 pixels, so the last one does not fit a block
            // and is tested singly.
            if (i % 8 == 0 && i + 8 <= on_b.size()) {
                std::uint64_t b8 = 0, w8 = 0;
                std::memcpy(&b8, on_b.data() + i, 8);
                std::memcpy(&w8, on_w.data() + i, 8);
                if (b8 == kBlack && w8 == kWhite) {
                    i += 7;
                    continue;
                }
            }
            const std::uint8_t b = on_b[i], w = on_w[i];
            // Colour 0 on black and 15 on white are still found: a dot drawn in 0 reads 0 and 0,
            // one drawn in 15 reads 15 and 15, and neither pair equals the untouched 0 and 15.
            if (b == 0 && w == 15) continue;  // not drawn
            if (b != w) return out;
            // Turns the index back into an offset from the centre: i = 8320 is row 64, column 64,
            // hence (0, 0).
            const int dy = static_cast<int>(i) / kRecordSide - kRecordReach,
                      dx = static_cast<int>(i) % kRecordSide - kRecordReach;
            dots.push_back(Display::stamp_dot(dx, dy, b));
            // The largest offset in either direction over all parts, not per part, since stamp_at
            // passes the same reach with each of them.
            reach = std::max({reach, std::abs(dx), std::abs(dy)});
        }
    }
    out.fills = on_black.fills();
    out.reach = reach;
    out.usable = true;
    return out;
}

SymbolStamp record_symbol(Program& p, char s, int c, bool tint) {
    return record_drawing(p, c, [s, tint](const Pen& pen) { draw_shapes(pen, s, tint); });
}

// A recorded drawing stamped with its point at (x, y).
void stamp_at(Display& d, const SymbolStamp& stamp, int x, int y) {
    // Parts and fills alternate and end with a part. '@' has one fill: part 0 holds the arcs and
    // the small circle, then comes the paint, then part 1 with the centre dot.
    for (std::size_t part = 0; part < stamp.parts.size(); ++part) {
        d.stamp(x, y, stamp.parts[part], stamp.reach);
        if (part < stamp.fills.size()) {
            const SymbolStamp::Fill& f = stamp.fills[part];
            d.paint(x + f.x, y + f.y, f.colour, f.colour);
        }
    }
}

// The key of a recorded drawing: colour, mode, symbol and the kind of drawing.
std::uint64_t stamp_key(int c, DisplayMode mode, char s, unsigned kind) {
    // Each field has its own bits: colour from 32, mode from 16, character from 8, kind below.
    // Colour 12 with '/' (0x2F) and tint gives 0xC in the upper half and 0x2F01 in the low 16
    // bits. The character goes through unsigned char so that a negative one cannot spread into the
    // mode and colour bits.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(c)) << 32 |
           static_cast<std::uint64_t>(mode) << 16 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(s)) << 8 | kind;
}

constexpr unsigned kTinted = 1;  // a symbol with its centre dot tinted
// Ring keys use character 0 with this kind, so they cannot meet a symbol's key, whose kind is 0 or
// 1.
constexpr unsigned kRing = 2;    // the ring of a movement line

}  // namespace

void draw_symbol(Program& p, char s, float x, float y, int c) {
    if (s == '?' || s == 'G') return;
    const Pen pen{p.io.display, pixel(x), pixel(y), c};
    // Far off the screen a symbol draws nothing: none reaches further from
    // its point than 50 pixels (the corners of the fire and of the box), and
    // every fill starts within 16, so off the screen.
    Display& d = p.io.display;
    // A coordinate that is not a number is dropped here too, as pixel turns it into -1000000.
    if (pen.X < -kSymbolReach || pen.X >= d.width() + kSymbolReach || pen.Y < -kSymbolReach ||
        pen.Y >= d.height() + kSymbolReach)
        return;
    const bool tint = is_set(p.map.features.Tint);
    const std::uint64_t key = stamp_key(c, d.mode(), s, tint ? kTinted : 0);
    auto found = p.map.SymbolStamps.find(key);
    // The result is stored even when it is not usable, so a drawing that cannot be recorded is not
    // tried again on each call.
    if (found == p.map.SymbolStamps.end())
        found = p.map.SymbolStamps.emplace(key, record_symbol(p, s, c, tint)).first;
    const SymbolStamp& stamp = found->second;
    if (!stamp.usable) {
        draw_shapes(pen, s, tint);
        return;
    }
    stamp_at(d, stamp, pen.X, pen.Y);
}

void draw_ring(Program& p, int x, int y, int c) {
    Display& d = p.io.display;
    const std::uint64_t key = stamp_key(c, d.mode(), 0, kRing);
    auto found = p.map.SymbolStamps.find(key);
    if (found == p.map.SymbolStamps.end()) {
        const SymbolStamp ring = record_drawing(p, c, [](const Pen& pen) { pen.circle(0, 0, 3); });
        found = p.map.SymbolStamps.emplace(key, ring).first;
    }
    if (!found->second.usable) {
        d.circle(x, y, 3, c);
        return;
    }
    stamp_at(d, found->second, x, y);
}

// Goes straight to the display, without the off-screen test or the cache, so its result does not
// depend on any recording.
void draw_symbol_shapes(Program& p, char s, float x, float y, int c) {
    if (s == '?' || s == 'G') return;
    draw_shapes(Pen{p.io.display, pixel(x), pixel(y), c}, s, is_set(p.map.features.Tint));
}

std::vector<SymbolShape> symbol_shapes(Program& p, char s, bool tint) {
    std::vector<SymbolShape> shapes;
    if (s == '?' || s == 'G') return shapes;
    // The display is there because Pen needs one, but with listed set no shape reaches it. The
    // point (0, 0) plays no part either, as offsets are listed as given.
    Pen pen{p.io.display, 0, 0, -1};
    pen.listed = &shapes;
    draw_shapes(pen, s, tint);
    return shapes;
}
