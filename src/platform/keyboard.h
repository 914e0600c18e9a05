#pragma once
// The keyboard as the program sees it: a non-blocking poll that returns
// nothing, one character, or a NUL followed by the PC scan code of an
// extended key.

#include <deque>
#include <functional>
#include <string>
#include <string_view>

// Scan codes of the extended keys (the second byte after NUL).
namespace scan {
constexpr unsigned char F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                        F9 = 67, F10 = 68;
constexpr unsigned char ShiftF1 = 84, ShiftF2 = 85, ShiftF3 = 86, ShiftF4 = 87, ShiftF5 = 88,
                        ShiftF6 = 89;
constexpr unsigned char Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                        PgDn = 81, Ins = 82, Del = 83;
constexpr unsigned char ShiftTab = 15;
// Shift-F7..F10 follow Shift-F6 (90..93), Ctrl-F1..F10 are 94..103, Alt-F1..F10 104..113.
constexpr unsigned char CtrlF1 = 94, AltF1 = 104;
constexpr unsigned char F11 = 133, F12 = 134, ShiftF11 = 135, ShiftF12 = 136, CtrlF11 = 137,
                        CtrlF12 = 138, AltF11 = 139, AltF12 = 140;
// Alt-1..Alt-9, Alt-0, Alt-minus, Alt-equals are 120..131.
constexpr unsigned char Alt1 = 120;
constexpr unsigned char CtrlUp = 141, CtrlDown = 145, CtrlIns = 146, CtrlDel = 147;
constexpr unsigned char CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118,
                        CtrlHome = 119, CtrlPgUp = 132;
// Alt-letters: Q W E R T Y U I O P = 16..25, A S D F G H J K L = 30..38, Z X C V B N M = 44..50.
unsigned char alt_letter(char letter);  // 0 when not a letter
}  // namespace scan

// The two-byte text the poll returns for an extended key.
std::string extended_key(unsigned char scan_code);

// A mouse button pressed or the wheel turned over the picture, in the
// framebuffer's pixels (0..639 across, 0..349 or 0..199 down).
struct MouseEvent {
    enum class Kind { Click, WheelUp, WheelDown };
    Kind kind = Kind::Click;
    int x = 0, y = 0;
};

class Keyboard {
  public:
    virtual ~Keyboard() = default;
    // "", one character, or "\0" + scan code.
    virtual std::string inkey() = 0;
    // Waits up to max_ms for a key or a window event (keeps a window repainted).
    virtual void wait(int max_ms) = 0;
    // True when no key can ever come again (a test's script is used up, the
    // window was closed); line entry and waits then give up instead of hanging.
    virtual bool closed() const { return false; }
    // True once after the operator asked to close the window (its close
    // button): the program then asks, as the quit key does.
    virtual bool take_close_request() { return false; }
    // What the Print Screen key does (it is not delivered as a key); keyboards
    // without that key ignore it.
    virtual void set_print_screen_handler(std::function<void()>) {}
    // For the polling loop's rest: milliseconds until this keyboard has
    // something to do that no descriptor announces (a scripted key falls
    // due, a window frame waits for its turn), 0 when it has it now, -1 when
    // nothing is coming but through wake_descriptor().
    virtual int ms_until_due() { return -1; }
    // A descriptor that becomes readable when a key or window event comes
    // (the window's display connection), or -1.
    virtual int wake_descriptor() const { return -1; }
    // The oldest mouse event not yet taken; false when there is none (a
    // keyboard without a mouse never has one).
    virtual bool take_mouse(MouseEvent&) { return false; }
};

// Keys typed by a test or a script.
class FakeKeyboard : public Keyboard {
  public:
    void type(std::string_view text);     // each byte one key
    void press(unsigned char scan_code);  // an extended key
    void push(std::string key) { keys_.push_back(std::move(key)); }
    std::string inkey() override;
    void wait(int) override {}
    bool closed() const override { return keys_.empty() && closes_when_empty_; }
    void set_closes_when_empty(bool on) { closes_when_empty_ = on; }
    std::size_t pending() const { return keys_.size(); }
    // Mouse events, taken in the order given.
    void click(int x, int y) { mouse_.push_back({MouseEvent::Kind::Click, x, y}); }
    void wheel(bool up) {
        mouse_.push_back({up ? MouseEvent::Kind::WheelUp : MouseEvent::Kind::WheelDown, 0, 0});
    }
    bool take_mouse(MouseEvent& event) override {
        if (mouse_.empty()) return false;
        event = mouse_.front();
        mouse_.pop_front();
        return true;
    }

  private:
    std::deque<std::string> keys_;
    std::deque<MouseEvent> mouse_;
    bool closes_when_empty_ = true;
};
