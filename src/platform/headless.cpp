#include "platform/headless.h"

#include <algorithm>
#include <chrono>
#include <thread>

void HeadlessKeyboard::wait(int max_ms) {
    // A negative wait counts as zero.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(max_ms, 0)));
}

std::unique_ptr<Presenter> make_headless_presenter() {
    return std::make_unique<HeadlessPresenter>();
}

std::unique_ptr<Keyboard> make_headless_keyboard() { return std::make_unique<HeadlessKeyboard>(); }
