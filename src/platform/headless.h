#pragma once
// The services of a station that runs without a window: a presenter that
// shows nothing, and a keyboard that never has a key.

#include <memory>
#include <set>

#include "platform/display.h"
#include "platform/keyboard.h"

class HeadlessPresenter : public Presenter {
  public:
    bool supports(DisplayMode mode) const override { return !refused_.contains(mode); }
    void present(const Display&) override { ++presents_; }
    bool headless() const override { return true; }

    // Makes set_mode refuse a mode, as a screen that cannot show it would.
    void refuse(DisplayMode mode) { refused_.insert(mode); }
    int presents() const { return presents_; }

  private:
    std::set<DisplayMode> refused_;
    int presents_ = 0;
};

class HeadlessKeyboard : public Keyboard {
  public:
    std::string inkey() override { return {}; }
    // Sleeps for max_ms; nothing can arrive.
    void wait(int max_ms) override;
};

std::unique_ptr<Presenter> make_headless_presenter();
std::unique_ptr<Keyboard> make_headless_keyboard();
