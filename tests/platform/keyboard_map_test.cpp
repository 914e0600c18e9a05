// The window's keys as the program sees them: one character, or NUL and the
// PC scan code.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/sdl/key_map.h"

namespace {
// Writes the bytes as decimal numbers, so that NUL and control characters can be read in a failure
// message: "\x1b" becomes [27] and an empty string []. The unsigned loop variable keeps bytes from
// 0x80 up positive, so 0xF8 prints as 248.
std::string show(const std::string& key) {
    std::string out;
    for (unsigned char c : key) out += (out.empty() ? "" : " ") + std::to_string(c);
    return "[" + out + "]";
}

std::string ext(unsigned char code) { return extended_key(code); }
}  // namespace

TEST(KeyboardMap, KeysBecomePcKeys) {
    // AltGr carries the right Alt bit as well as the mode bit. The mapping has to tell them apart:
    // right Alt alone with D is an Alt key, while AltGr with Q gives nothing here and leaves the
    // character to text input.
    constexpr Uint16 none = KMOD_NONE, shift = KMOD_LSHIFT, ctrl = KMOD_LCTRL, alt = KMOD_LALT,
                     num = KMOD_NUM, altgr = KMOD_MODE | KMOD_RALT;
    // An empty expectation means that the key press itself gives nothing, either because the
    // character comes as text input or because the key is ignored. Ctrl with a letter gives its
    // place in the alphabet, so X, the 24th, is 0x18. Alt with a letter gives a scan code, which
    // follows the keyboard rows: Q is 16 and A is 30. On the keypad Shift reverses NumLock: 8 is a
    // digit with either of them, and Up with both or neither.
    struct Case {
        const char* name;
        SDL_Keycode sym;
        Uint16 mod;
        // A std::string holds the NUL that starts an extended key; a plain C string would end
        // there and compare as empty.
        std::string expect;
    } cases[] = {
        {"Enter", SDLK_RETURN, none, "\r"},
        {"keypad Enter", SDLK_KP_ENTER, num, "\r"},
        {"Backspace", SDLK_BACKSPACE, none, "\b"},
        {"Tab", SDLK_TAB, none, "\t"},
        {"Shift-Tab", SDLK_TAB, shift, ext(scan::ShiftTab)},
        {"Esc", SDLK_ESCAPE, none, "\x1b"},
        {"plain letter comes as text", SDLK_a, none, ""},
        {"shifted letter comes as text", SDLK_a, shift, ""},
        {"plain digit comes as text", SDLK_8, none, ""},
        {"Ctrl-A", SDLK_a, ctrl, "\x01"},
        {"Ctrl-Shift-A", SDLK_a, ctrl | shift, "\x01"},
        {"Ctrl-H", SDLK_h, ctrl, "\b"},
        {"Ctrl-X", SDLK_x, KMOD_RCTRL, "\x18"},
        {"Ctrl-Z", SDLK_z, ctrl, "\x1a"},
        {"Alt-A", SDLK_a, alt, ext(30)},
        {"Alt-D", SDLK_d, KMOD_RALT, ext(32)},
        {"Alt-Z", SDLK_z, alt, ext(44)},
        {"Alt-Q", SDLK_q, alt, ext(16)},
        {"AltGr letter is text", SDLK_q, altgr, ""},
        {"Alt-1", SDLK_1, alt, ext(120)},
        {"Up", SDLK_UP, none, ext(scan::Up)},
        {"Down", SDLK_DOWN, none, ext(scan::Down)},
        {"Left", SDLK_LEFT, none, ext(scan::Left)},
        {"Right", SDLK_RIGHT, none, ext(scan::Right)},
        {"Shift-Up gives 8", SDLK_UP, shift, "8"},
        {"Shift-Down gives 2", SDLK_DOWN, shift, "2"},
        {"Shift-Left gives 4", SDLK_LEFT, shift, "4"},
        {"Shift-Right gives 6", SDLK_RIGHT, shift, "6"},
        {"Shift-End gives 1", SDLK_END, shift, "1"},
        {"Ctrl-Left", SDLK_LEFT, ctrl, ext(scan::CtrlLeft)},
        {"Ctrl-Right", SDLK_RIGHT, ctrl, ext(scan::CtrlRight)},
        {"PgUp", SDLK_PAGEUP, none, ext(scan::PgUp)},
        {"PgDn", SDLK_PAGEDOWN, none, ext(scan::PgDn)},
        {"Ctrl-PgUp", SDLK_PAGEUP, ctrl, ext(scan::CtrlPgUp)},
        {"Ctrl-PgDn", SDLK_PAGEDOWN, ctrl, ext(scan::CtrlPgDn)},
        {"Home", SDLK_HOME, none, ext(scan::Home)},
        {"Ctrl-Home", SDLK_HOME, ctrl, ext(scan::CtrlHome)},
        {"End", SDLK_END, none, ext(scan::End)},
        {"Ctrl-End", SDLK_END, ctrl, ext(scan::CtrlEnd)},
        {"Ins", SDLK_INSERT, none, ext(scan::Ins)},
        {"Del", SDLK_DELETE, none, ext(scan::Del)},
        {"F1", SDLK_F1, none, ext(scan::F1)},
        {"F3", SDLK_F3, none, ext(scan::F3)},
        {"F10", SDLK_F10, none, ext(scan::F10)},
        {"Shift-F1", SDLK_F1, shift, ext(scan::ShiftF1)},
        {"Shift-F3", SDLK_F3, shift, ext(86)},
        {"Shift-F6", SDLK_F6, shift, ext(scan::ShiftF6)},
        {"Ctrl-F1", SDLK_F1, ctrl, ext(94)},
        {"Alt-F1", SDLK_F1, alt, ext(104)},
        {"F12", SDLK_F12, none, ext(134)},
        {"keypad 8, NumLock off: Up", SDLK_KP_8, none, ext(scan::Up)},
        {"keypad 8, NumLock on: 8", SDLK_KP_8, num, "8"},
        {"keypad 8, Shift: 8", SDLK_KP_8, shift, "8"},
        {"keypad 8, NumLock and Shift: Up", SDLK_KP_8, num | shift, ext(scan::Up)},
        {"keypad 1, NumLock off: End", SDLK_KP_1, none, ext(scan::End)},
        {"keypad 1, Shift: 1", SDLK_KP_1, shift, "1"},
        {"keypad 4, Shift: 4", SDLK_KP_4, shift, "4"},
        {"keypad 6, Shift: 6", SDLK_KP_6, shift, "6"},
        {"keypad 2, Shift: 2", SDLK_KP_2, shift, "2"},
        {"keypad 9: PgUp", SDLK_KP_9, none, ext(scan::PgUp)},
        {"keypad 3: PgDn", SDLK_KP_3, none, ext(scan::PgDn)},
        {"keypad 7: Home", SDLK_KP_7, none, ext(scan::Home)},
        {"keypad 0: Ins", SDLK_KP_0, none, ext(scan::Ins)},
        {"keypad point: Del", SDLK_KP_PERIOD, none, ext(scan::Del)},
        {"keypad point, NumLock on", SDLK_KP_PERIOD, num, "."},
        {"keypad 5, NumLock off: nothing", SDLK_KP_5, none, ""},
        {"Ctrl keypad 9: Ctrl-PgUp", SDLK_KP_9, ctrl | num, ext(scan::CtrlPgUp)},
        {"keypad plus", SDLK_KP_PLUS, none, "+"},
        {"keypad minus", SDLK_KP_MINUS, num, "-"},
        {"Print Screen is not a key", SDLK_PRINTSCREEN, none, ""},
        {"Shift alone", SDLK_LSHIFT, shift, ""},
    };
    // Both sides go through show(), so a mismatch prints as numbers, and EXPECT lets the remaining
    // rows run after a failure.
    for (const Case& c : cases) EXPECT_EQ(show(pc_key_for(c.sym, c.mod)), show(c.expect)) << c.name;
}

// Text arrives as UTF-8 and leaves as one byte for each character: the degree sign, two bytes in
// UTF-8, becomes the single byte 0xF8. The euro sign has no place in the PC set and is dropped
// rather than replaced, and a text of several characters is kept whole.
TEST(KeyboardMap, TextInputBecomesThePcCharacterSet) {
    struct Case {
        const char* utf8;
        std::string expect;
    } cases[] = {
        {"a", "a"},         {"A", "A"},         {"?", "?"},     {" ", " "},
        {"\u00B0", "\xF8"}, {"\u00E9", "\x82"}, {"\u20AC", ""}, {"ab", "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(show(pc_text_for(c.utf8)), show(c.expect)) << c.utf8;
    // A null pointer counts as no text, so callers need not test for it first.
    EXPECT_EQ(pc_text_for(nullptr), "");
}
