/*
 * Queues scripted keystrokes: type() and press() add at the back and inkey() takes from the front,
 * so keys come out in the order given, then as empty strings.
 */
#include <cctype>

#include "platform/keyboard.h"

namespace scan {
unsigned char alt_letter(char letter) {
    static constexpr unsigned char codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    const int c = std::toupper(static_cast<unsigned char>(letter));
    if (c < 'A' || c > 'Z') return 0;
    return codes[c - 'A'];
}
}  // namespace scan

std::string extended_key(unsigned char scan_code) {
    // A zero byte before the scan code makes two characters, where type() queues one per key.
    std::string key(2, '\0');
    key[1] = static_cast<char>(scan_code);
    return key;
}

void FakeKeyboard::type(std::string_view text) {
    for (char c : text) keys_.emplace_back(1, c);
}

void FakeKeyboard::press(unsigned char scan_code) { keys_.push_back(extended_key(scan_code)); }

std::string FakeKeyboard::inkey() {
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}
