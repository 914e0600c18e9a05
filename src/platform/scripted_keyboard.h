#pragma once
// Keys typed by a script instead of a hand (--keys): a wrapper round the real
// keyboard that hands out the scripted keys once their time has come, timed
// by the program's clock, and the real keyboard's keys otherwise.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"

// The keys of a --keys text: every character is one key, and a few keys that
// have no character are named in braces: {Enter} {Esc} {Tab} {Backspace}
// {Space} {F1}..{F10} {Up} {Down} {Left} {Right} {PgUp} {PgDn} {Home} {End}
// {Ins} {Del}, {Ctrl-A}..{Ctrl-Z}, {Alt-A}..{Alt-Z}; "{{" is a "{". Names
// are not case-sensitive. An unknown name
// or an unclosed brace leaves `error` saying so and returns false.
bool parse_scripted_keys(std::string_view text, std::vector<std::string>& keys, std::string& error);

class ScriptedKeyboard : public Keyboard {
  public:
    // The first key comes `first_at` seconds after construction, each next
    // one `gap` seconds after the one before.
    ScriptedKeyboard(Keyboard& inner, Clock& clock, std::vector<std::string> keys, float first_at,
                     float gap);

    std::string inkey() override;
    // Waits no longer than until the next scripted key is due.
    void wait(int max_ms) override;
    // Not closed while scripted keys are still to come.
    bool closed() const override;
    bool take_close_request() override { return inner_.take_close_request(); }
    void set_print_screen_handler(std::function<void()> handler) override {
        inner_.set_print_screen_handler(std::move(handler));
    }

    // The next scripted key's time, or the inner keyboard's.
    int ms_until_due() override;
    int wake_descriptor() const override { return inner_.wake_descriptor(); }
    // The mouse is the window's, script or not.
    bool take_mouse(MouseEvent& event) override { return inner_.take_mouse(event); }

    std::size_t pending() const { return keys_.size() - next_; }

  private:
    float elapsed();
    float due_at(std::size_t index) const;

    Keyboard& inner_;
    Clock& clock_;
    std::vector<std::string> keys_;
    std::size_t next_ = 0;
    float first_at_, gap_;
    float elapsed_ = 0;  // since construction, rising across midnight
    float last_seconds_;
};
