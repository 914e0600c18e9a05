/*
 * Turns one SDL key press, with its modifiers, into the key string the program reads. pc_key_for
 * reduces the modifier word to four flags, then tries the function keys, the cursor and editing
 * keys, the keypad, and last the Ctrl and Alt chords. An empty result means the press gives no key
 * here; a plain letter ends that way, and its character is left to pc_text_for. Nothing is
 * remembered between calls, so the order of the tests alone decides which modifier wins.
 */
#include "platform/sdl/key_map.h"

#include "platform/font.h"
#include "platform/keyboard.h"

namespace {
struct Mods {
    bool shift, ctrl, alt, digits;
};

Mods mods_of(Uint16 mod) {
    Mods m{};
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    // AltGr (the MODE key) composes characters; it is not Alt.
    m.alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0;
    // NumLock and Shift cancel each other: with both on, true != true is false and the keypad
    // moves the cursor.
    m.digits = ((mod & KMOD_NUM) != 0) != m.shift;
    return m;
}

std::string one(char c) { return std::string(1, c); }

// A cursor-block key: its plain and Ctrl scan codes, and the digit Shift gives.
struct Cursor {
    unsigned char plain, ctrl;
    char shifted;  // 0: Shift changes nothing
};

// Ctrl is tested before Shift, so Ctrl+Shift+Up gives the Ctrl code. Alt is not looked at, and
// Alt+Up gives the plain code.
std::string cursor_key(const Cursor& k, const Mods& m) {
    if (m.ctrl) return extended_key(k.ctrl);
    if (m.shift && k.shifted) return one(k.shifted);
    return extended_key(k.plain);
}

// When several modifiers are held, Alt wins over Ctrl and Ctrl over Shift. F11 and F12 count from
// bases of their own: index 11 becomes i = 1, one past the F11 base.
std::string function_key(int index, const Mods& m) {  // index 0 for F1 .. 11 for F12
    if (index >= 10) {
        const int i = index - 10;
        if (m.alt) return extended_key(static_cast<unsigned char>(scan::AltF11 + i));
        if (m.ctrl) return extended_key(static_cast<unsigned char>(scan::CtrlF11 + i));
        if (m.shift) return extended_key(static_cast<unsigned char>(scan::ShiftF11 + i));
        return extended_key(static_cast<unsigned char>(scan::F11 + i));
    }
    if (m.alt) return extended_key(static_cast<unsigned char>(scan::AltF1 + index));
    if (m.ctrl) return extended_key(static_cast<unsigned char>(scan::CtrlF1 + index));
    if (m.shift) return extended_key(static_cast<unsigned char>(scan::ShiftF1 + index));
    return extended_key(static_cast<unsigned char>(scan::F1 + index));
}

// The keypad: digit or cursor key, as NumLock and Shift decide.
std::string keypad_key(SDL_Keycode sym, const Mods& m) {
    struct Pad {
        SDL_Keycode sym;
        char digit;
        unsigned char plain, ctrl;
    };
    // A 0 in the last two columns means no such key, so the 5 gives its digit or nothing.
    static constexpr Pad pads[] = {
        {SDLK_KP_7, '7', scan::Home, scan::CtrlHome},
        {SDLK_KP_8, '8', scan::Up, scan::CtrlUp},
        {SDLK_KP_9, '9', scan::PgUp, scan::CtrlPgUp},
        {SDLK_KP_4, '4', scan::Left, scan::CtrlLeft},
        {SDLK_KP_5, '5', 0, 0},
        {SDLK_KP_6, '6', scan::Right, scan::CtrlRight},
        {SDLK_KP_1, '1', scan::End, scan::CtrlEnd},
        {SDLK_KP_2, '2', scan::Down, scan::CtrlDown},
        {SDLK_KP_3, '3', scan::PgDn, scan::CtrlPgDn},
        {SDLK_KP_0, '0', scan::Ins, scan::CtrlIns},
        {SDLK_KP_PERIOD, '.', scan::Del, scan::CtrlDel},
    };
    for (const Pad& p : pads) {
        if (p.sym != sym) continue;
        // Alt comes first and silences the whole keypad, whatever NumLock says.
        if (m.alt) return {};
        if (m.ctrl) return p.ctrl ? extended_key(p.ctrl) : std::string();
        if (m.digits) return one(p.digit);
        return p.plain ? extended_key(p.plain) : std::string();
    }
    return {};
}

// Letters, digits and punctuation with Ctrl or Alt held.
std::string chord_key(SDL_Keycode sym, const Mods& m) {
    if (sym >= SDLK_a && sym <= SDLK_z) {
        const char letter = static_cast<char>('a' + (sym - SDLK_a));
        // Alt is tested before Ctrl, so Ctrl+Alt+A gives the Alt code and not character 1.
        if (m.alt) return extended_key(scan::alt_letter(letter));
        return one(static_cast<char>(sym - SDLK_a + 1));  // Ctrl-A is 1 .. Ctrl-Z 26
    }
    if (m.alt) {
        if (sym >= SDLK_1 && sym <= SDLK_9)
            return extended_key(static_cast<unsigned char>(scan::Alt1 + (sym - SDLK_1)));
        // The codes follow the key row, 1 to 9 and then 0, minus and equals, so 0 takes offset 9,
        // after the 9 key's 8.
        if (sym == SDLK_0) return extended_key(scan::Alt1 + 9);
        if (sym == SDLK_MINUS) return extended_key(scan::Alt1 + 10);
        if (sym == SDLK_EQUALS) return extended_key(scan::Alt1 + 11);
        return {};
    }
    // Only Ctrl without Alt gets this far. Ctrl-[ gives 27, the same character as Esc.
    switch (sym) {
        case SDLK_LEFTBRACKET:
            return one(27);
        case SDLK_BACKSLASH:
            return one(28);
        case SDLK_RIGHTBRACKET:
            return one(29);
        case SDLK_6:
            return one(30);
        case SDLK_MINUS:
            return one(31);
        case SDLK_2:
            return extended_key(3);
        default:
            return {};
    }
}
}  // namespace

std::string pc_key_for(SDL_Keycode sym, Uint16 mod) {
    const Mods m = mods_of(mod);
    // SDL numbers F1 to F12 without a gap, so the difference is the index: F12 gives 11.
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return function_key(sym - SDLK_F1, m);
    switch (sym) {
        case SDLK_UP:
            return cursor_key({scan::Up, scan::CtrlUp, '8'}, m);
        case SDLK_DOWN:
            return cursor_key({scan::Down, scan::CtrlDown, '2'}, m);
        case SDLK_LEFT:
            return cursor_key({scan::Left, scan::CtrlLeft, '4'}, m);
        case SDLK_RIGHT:
            return cursor_key({scan::Right, scan::CtrlRight, '6'}, m);
        case SDLK_END:
            return cursor_key({scan::End, scan::CtrlEnd, '1'}, m);
        case SDLK_HOME:
            return cursor_key({scan::Home, scan::CtrlHome, 0}, m);
        case SDLK_PAGEUP:
            return cursor_key({scan::PgUp, scan::CtrlPgUp, 0}, m);
        case SDLK_PAGEDOWN:
            return cursor_key({scan::PgDn, scan::CtrlPgDn, 0}, m);
        case SDLK_INSERT:
            return cursor_key({scan::Ins, scan::CtrlIns, 0}, m);
        case SDLK_DELETE:
            return cursor_key({scan::Del, scan::CtrlDel, 0}, m);
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return one(m.ctrl ? '\n' : '\r');
        case SDLK_BACKSPACE:
            return one(m.ctrl ? '\x7f' : '\b');
        case SDLK_TAB:
            return m.shift ? extended_key(scan::ShiftTab) : one('\t');
        case SDLK_ESCAPE:
            return one('\x1b');
        // The keypad's operators give the same character whatever the modifiers, and come as keys
        // from the press itself, not as text.
        case SDLK_KP_PLUS:
            return one('+');
        case SDLK_KP_MINUS:
            return one('-');
        case SDLK_KP_MULTIPLY:
            return one('*');
        case SDLK_KP_DIVIDE:
            return one('/');
        default:
            break;
    }
    // SDL places keypad 0 after keypad 9, so the range from KP_1 to KP_0 holds all ten digits.
    if ((sym >= SDLK_KP_1 && sym <= SDLK_KP_0) || sym == SDLK_KP_PERIOD) return keypad_key(sym, m);
    if (m.ctrl || m.alt) return chord_key(sym, m);
    return {};
}

// A null pointer counts as empty text.
std::string pc_text_for(const char* utf8) {
    return utf8 ? pc_charset::from_utf8(utf8) : std::string();
}
