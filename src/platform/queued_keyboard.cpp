/*
 * Puts a source's keys ahead of the inner keyboard's: wait() may fetch one early and park it in
 * early_, and inkey() hands that out first.
 */
#include "platform/queued_keyboard.h"

std::string QueuedKeyboard::inkey() {
    if (!early_.empty()) return std::exchange(early_, {});
    if (source_.take) {
        std::string key = source_.take();
        if (!key.empty()) return key;
    }
    return inner_.inkey();
}

void QueuedKeyboard::wait(int max_ms) {
    if (source_.serve) source_.serve();
    if (!early_.empty()) return;
    if (source_.take) {
        early_ = source_.take();
        if (!early_.empty()) return;
    }
    inner_.wait(max_ms);
    if (source_.serve) source_.serve();
}
