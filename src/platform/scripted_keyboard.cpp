/*
 * Plays a prepared list of keys at set times on top of another keyboard. parse_scripted_keys()
 * turns text into key strings; inkey() hands each out once the accumulated clock time reaches its
 * due time, and otherwise asks the inner keyboard. wait() and ms_until_due() shorten the inner
 * times so that a due key is not slept through. They share next_, the first key not yet given, and
 * the running time kept by elapsed().
 */
#include "platform/scripted_keyboard.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/text.h"

namespace {

struct NamedKey {
    std::string_view name;  // upper case
    std::string_view character;
    unsigned char scan_code;  // when there is no character
};

constexpr std::array kNamedKeys{
    NamedKey{"ENTER", "\r", 0},         NamedKey{"ESC", "\x1b", 0},
    NamedKey{"TAB", "\t", 0},           NamedKey{"BACKSPACE", "\b", 0},
    NamedKey{"SPACE", " ", 0},          NamedKey{"F1", "", scan::F1},
    NamedKey{"F2", "", scan::F2},       NamedKey{"F3", "", scan::F3},
    NamedKey{"F4", "", scan::F4},       NamedKey{"F5", "", scan::F5},
    NamedKey{"F6", "", scan::F6},       NamedKey{"F7", "", scan::F7},
    NamedKey{"F8", "", scan::F8},       NamedKey{"F9", "", scan::F9},
    NamedKey{"F10", "", scan::F10},     NamedKey{"UP", "", scan::Up},
    NamedKey{"DOWN", "", scan::Down},   NamedKey{"LEFT", "", scan::Left},
    NamedKey{"RIGHT", "", scan::Right}, NamedKey{"PGUP", "", scan::PgUp},
    NamedKey{"PGDN", "", scan::PgDn},   NamedKey{"HOME", "", scan::Home},
    NamedKey{"END", "", scan::End},     NamedKey{"INS", "", scan::Ins},
    NamedKey{"DEL", "", scan::Del},
};

constexpr float kDay = 86400.0f;

// "CTRL-D", "ALT-M": the key of a letter held with Ctrl or Alt; "" otherwise.
std::string modified_letter(std::string_view name) {
    if (name.size() < 2) return {};
    const char letter = name.back();
    if (letter < 'A' || letter > 'Z') return {};
    const std::string_view held = name.substr(0, name.size() - 1);
    // The letter's place in the alphabet is the control code: CTRL-D gives 'D' - 'A' + 1 = 4.
    if (held == "CTRL-") return std::string(1, static_cast<char>(letter - 'A' + 1));
    if (held == "ALT-") return extended_key(scan::alt_letter(letter));
    return {};
}

}  // namespace

// On failure `keys` holds what was parsed before the error, so use it only when true is returned.
// Outside braces each byte is one key, and a lone } stands for itself.
bool parse_scripted_keys(std::string_view text, std::vector<std::string>& keys,
                         std::string& error) {
    keys.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') {
            keys.emplace_back(1, text[i]);
            continue;
        }
        // Tested before the search for }, or "{{" would be read as the start of a key name.
        if (i + 1 < text.size() && text[i + 1] == '{') {
            keys.emplace_back("{");
            ++i;
            continue;
        }
        const std::size_t close = text.find('}', i);
        if (close == std::string_view::npos) {
            error = "a { in the keys is not closed with }";
            return false;
        }
        const std::string name = text::upper(text.substr(i + 1, close - i - 1));
        if (const std::string key = modified_letter(name); !key.empty()) {
            keys.push_back(key);
            i = close;
            continue;
        }
        const auto* found = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                         [&name](const NamedKey& k) { return k.name == name; });
        if (found == kNamedKeys.end()) {
            error = "no key is called {" + std::string(text.substr(i + 1, close - i - 1)) + "}";
            return false;
        }
        keys.push_back(found->scan_code ? extended_key(found->scan_code)
                                        : std::string(found->character));
        i = close;
    }
    return true;
}

ScriptedKeyboard::ScriptedKeyboard(Keyboard& inner, Clock& clock, std::vector<std::string> keys,
                                   float first_at, float gap)
    : inner_(inner),
      clock_(clock),
      keys_(std::move(keys)),
      first_at_(first_at),
      gap_(gap),
      last_seconds_(clock.seconds()) {}

float ScriptedKeyboard::elapsed() {
    const float now = clock_.seconds();
    float step = now - last_seconds_;
    // From 86399 to 1 the step is -86398 + 86400 = 2 seconds.
    if (step < 0) step += kDay;  // past midnight the clock starts again at 0
    last_seconds_ = now;
    elapsed_ += step;
    return elapsed_;
}

float ScriptedKeyboard::due_at(std::size_t index) const {
    // Due times count from the start, not from the previous key, so a late poll does not shift the
    // rest: with first_at 1 and gap 0.5, index 2 is due at 2 seconds.
    return first_at_ + gap_ * static_cast<float>(index);
}

std::string ScriptedKeyboard::inkey() {
    if (next_ < keys_.size() && elapsed() >= due_at(next_)) return keys_[next_++];
    return inner_.inkey();
}

void ScriptedKeyboard::wait(int max_ms) {
    if (next_ < keys_.size()) {
        const float left = due_at(next_) - elapsed();
        // Rounded up, so that 0.4 ms left waits 1 ms instead of 0 and the caller does not spin.
        const float left_ms = std::ceil(std::max(left, 0.0f) * 1000.0f);
        if (left_ms < static_cast<float>(max_ms)) max_ms = static_cast<int>(left_ms);
    }
    inner_.wait(max_ms);
}

int ScriptedKeyboard::ms_until_due() {
    const int inner = inner_.ms_until_due();
    if (next_ >= keys_.size()) return inner;
    const float left = std::max(due_at(next_) - elapsed(), 0.0f);
    // Capped at one day in milliseconds before the cast, so a far-off key still fits an int.
    const int mine = static_cast<int>(std::min(std::ceil(left * 1000.0f), 86400000.0f));
    return inner < 0 ? mine : std::min(inner, mine);
}

// An inner keyboard that has closed is not reported until the last scripted key is given.
bool ScriptedKeyboard::closed() const { return next_ >= keys_.size() && inner_.closed(); }
