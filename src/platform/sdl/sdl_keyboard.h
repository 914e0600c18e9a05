#pragma once
// The keyboard of the window: key presses and text input become PC keys,
// queued until the program polls for them. Waiting for keys keeps the
// window painted; the window's close button is a request to quit that the
// program takes (take_close_request), so the window stays until it ends.

#include <SDL.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/keyboard.h"
#include "platform/sdl/sdl_screen.h"

class SdlKeyboard : public Keyboard {
  public:
    explicit SdlKeyboard(std::shared_ptr<SdlScreen> screen);
    std::string inkey() override;
    void wait(int max_ms) override;
    bool take_close_request() override {
        const bool asked = close_requested_;
        close_requested_ = false;
        return asked;
    }
    void set_print_screen_handler(std::function<void()> handler) override {
        on_print_screen_ = std::move(handler);
    }

    // 0 when events, keys or a close wait to be taken, else the time until
    // a waiting frame may be shown (-1: none, only events can wake).
    int ms_until_due() override;
    // The display connection's descriptor; -1 where the video driver has
    // none to give (the loop then looks again every few milliseconds).
    int wake_descriptor() const override;

    // Clicks of the left button and turns of the wheel over the picture,
    // gathered whenever events are read (a wait for keys goes on past them).
    bool take_mouse(MouseEvent& event) override;

    // Takes one SDL event (public so that a test can feed events in).
    void handle(const SDL_Event& event);

  private:
    void push(std::string key);
    void drain_events();
    // Reads what the display sent, when it may have sent anything: its
    // connection has bytes, or the window talked to it since the last read
    // (which may have left events in the display library's queue). A loop
    // pass then costs no read of the connection while nothing comes.
    void pump();

    static constexpr int kLookAgainMs = 10;
    static constexpr std::size_t kMaxQueued = 64;  // a held key cannot pile up without end
    std::shared_ptr<SdlScreen> screen_;
    std::deque<std::string> keys_;
    // Only the latest few: clicks made while a dialogue holds the keyboard
    // do not pile up for the screen after it.
    static constexpr std::size_t kMaxMouse = 4;
    std::deque<MouseEvent> mouse_;
    std::function<void()> on_print_screen_;
    bool suppress_text_ = false;
    bool close_requested_ = false;  // the close button: a question, not the end
    std::uint64_t pumped_at_calls_ = ~std::uint64_t{0};  // the screen's display_calls() then
};
