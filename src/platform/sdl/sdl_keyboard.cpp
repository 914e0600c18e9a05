/*
 * Sorts SDL events into a queue of keys, a queue of mouse events and a close flag, from which the
 * program takes them. inkey and wait both read through drain_events, which pumps the display
 * connection and passes each queued event to handle. Both then refresh the screen, so asking for
 * keys is also what brings a newer frame to the window.
 */
#include "platform/sdl/sdl_keyboard.h"

#include <algorithm>

#include "platform/posix/idle.h"
#include "platform/sdl/key_map.h"

SdlKeyboard::SdlKeyboard(std::shared_ptr<SdlScreen> screen) : screen_(std::move(screen)) {
    SDL_StartTextInput();
}

void SdlKeyboard::push(std::string key) {
    // When full, the newest key is dropped; the mouse queue drops its oldest entry instead.
    if (keys_.size() < kMaxQueued) keys_.push_back(std::move(key));
}

void SdlKeyboard::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            // A press that sent no text leaves the flag set; without this reset it would swallow
            // the text of a later press.
            suppress_text_ = false;
            if (e.key.keysym.sym == SDLK_PRINTSCREEN) {
                if (on_print_screen_) on_print_screen_();
                return;
            }
            std::string key = pc_key_for(e.key.keysym.sym, e.key.keysym.mod);
            if (key.empty()) return;
            push(std::move(key));
            suppress_text_ = true;  // the text this press may also send is already a key
            return;
        }
        case SDL_TEXTINPUT:
            if (suppress_text_) {
                suppress_text_ = false;
                return;
            }
            // One text event may carry several characters; each becomes a key of its own.
            for (char c : pc_text_for(e.text.text)) push(std::string(1, c));
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED) {
                if (screen_) screen_->repaint();
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                close_requested_ = true;
            }
            return;
        case SDL_QUIT:
            close_requested_ = true;
            return;
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.button != SDL_BUTTON_LEFT || !screen_) return;
            MouseEvent m;
            if (!screen_->to_picture(e.button.x, e.button.y, m.x, m.y)) return;
            if (mouse_.size() >= kMaxMouse) mouse_.pop_front();
            mouse_.push_back(m);
            return;
        }
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports y with its sign reversed: -1 becomes 1 here and counts as
            // WheelUp.
            const int turned = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (turned == 0) return;
            MouseEvent m;
            m.kind = turned > 0 ? MouseEvent::Kind::WheelUp : MouseEvent::Kind::WheelDown;
            if (mouse_.size() >= kMaxMouse) mouse_.pop_front();
            mouse_.push_back(m);
            return;
        }
        default:
            return;
    }
}

void SdlKeyboard::pump() {
    const int fd = wake_descriptor();
    const std::uint64_t calls = screen_ ? screen_->display_calls() : 0;
    // Without a descriptor there is nothing to test, so every call pumps.
    if (fd >= 0 && calls == pumped_at_calls_ && !readable_now(fd)) return;
    SDL_PumpEvents();
    pumped_at_calls_ = calls;
}

void SdlKeyboard::drain_events() {
    pump();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
}

std::string SdlKeyboard::inkey() {
    drain_events();
    if (screen_) screen_->refresh();
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

bool SdlKeyboard::take_mouse(MouseEvent& event) {
    if (mouse_.empty()) return false;
    event = mouse_.front();
    mouse_.pop_front();
    return true;
}

int SdlKeyboard::ms_until_due() {
    // Events the display library already read from its connection do not
    // show on the descriptor: take them in first.
    pump();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || !keys_.empty() || close_requested_)
        return 0;
    const int frame = screen_ ? screen_->ms_until_due() : -1;
    // With no descriptor, input cannot wake the sleeper, so the time is capped: a frame due in 25
    // ms gives 10, one due in 4 gives 4, none gives 10.
    if (wake_descriptor() < 0) return frame < 0 ? kLookAgainMs : std::min(frame, kLookAgainMs);
    return frame;
}

int SdlKeyboard::wake_descriptor() const { return screen_ ? screen_->event_descriptor() : -1; }

void SdlKeyboard::wait(int max_ms) {
    // A negative max_ms counts as 0: events are drained and the screen refreshed once, then the
    // wait ends.
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(std::max(max_ms, 0));
    for (;;) {
        drain_events();
        if (screen_) screen_->refresh();
        if (!keys_.empty()) return;
        const Uint64 now = SDL_GetTicks64();
        if (now >= deadline) return;
        int timeout = static_cast<int>(deadline - now);
        const int due = screen_ ? screen_->ms_until_due() : -1;
        // Wakes early for a waiting frame: with 100 ms left and a frame due in 20, it sleeps 20.
        // The floor of 1 keeps the loop from spinning when the frame is due now.
        if (due >= 0) timeout = std::min(timeout, std::max(due, 1));
        SDL_Event e;
        // SDL has already taken this event off its queue, so it would be lost if not handled here.
        if (SDL_WaitEventTimeout(&e, timeout)) handle(e);
    }
}
