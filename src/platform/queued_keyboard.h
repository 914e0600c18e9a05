#pragma once
// Keys that come from elsewhere than the keyboard (the web page), handed out
// before the keyboard's own: a wrapper round the program's keyboard. Its
// source is asked for keys whenever the program looks for one, and given its
// turn to do its work whenever the program waits for one, so that it is
// served inside the dialogues that wait for a key (the loop serves it
// between passes itself).

#include <functional>
#include <string>
#include <utility>

#include "platform/keyboard.h"

class QueuedKeyboard : public Keyboard {
  public:
    struct Source {
        std::function<void()> serve;       // do what is waiting, without waiting
        std::function<std::string()> take;  // the next key, or ""
    };
    explicit QueuedKeyboard(Keyboard& inner) : inner_(inner) {}

    // While a source is set the keyboard never reads as closed: its keys can
    // come at any time, so a question waits for them as it would at a window.
    void set_source(Source source) { source_ = std::move(source); }

    std::string inkey() override;
    void wait(int max_ms) override;
    bool closed() const override { return !source_.take && inner_.closed(); }
    bool take_close_request() override { return inner_.take_close_request(); }
    void set_print_screen_handler(std::function<void()> handler) override {
        inner_.set_print_screen_handler(std::move(handler));
    }
    int ms_until_due() override { return inner_.ms_until_due(); }
    int wake_descriptor() const override { return inner_.wake_descriptor(); }
    bool take_mouse(MouseEvent& event) override { return inner_.take_mouse(event); }

  private:
    Keyboard& inner_;
    Source source_;
    std::string early_;  // a key the source gave while waiting
};
