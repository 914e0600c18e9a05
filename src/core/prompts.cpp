/*
 * Draws the boxed prompt rows, shows notices on row 25 and reads typed answers by polling the
 * keyboard. A question runs from open_prompt through its printed text to edit_line, and the box
 * stays on the screen until close_prompt is called. Both key loops take a waiting key before they
 * test for a closed keyboard, so keys already queued still count. The held notice lives in
 * CoreState, where row25_notice_held also ends it once its time is up.
 */
#include "core/prompts.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"

namespace {
constexpr char kReturn = '\r';
constexpr char kBackspace = 8;
constexpr char kEscape = 27;
constexpr int kMaxAnswer = 255;  // the longest text a line holds

float text_scale(const Program& p) {
    return p.io.display.mode() == DisplayMode::Ega ? 1.0f : 0.5714286f;
}
}  // namespace

// Row 23 gives 14 x 23 = 322 in Ega mode and 184 otherwise. Rounding matters because the scale is
// an inexact 8/14, and cutting the product off could land one pixel short.
int row_line(const Program& p, int row) {
    return static_cast<int>(std::lround(14.0f * static_cast<float>(row) * text_scale(p)));
}

void prompt_wait_step(Program& p) {
    p.io.keyboard.wait(25);
    p.io.clock.sleep(0.025f);
}

void open_prompt(Program& p) {
    Display& d = p.io.display;
    d.locate(23, 1);
    d.print(text::blanks(79), false);
    // Drawn after the blanks so that they cannot wipe its edges.
    d.box(0, row_line(p, 22) - 1, d.width() - 1, row_line(p, 23), 11);
    d.locate(23, 2);
    d.present();
}

void close_prompt(Program& p, int erase_colour) {
    Display& d = p.io.display;
    d.locate(23, 1);
    d.print(text::blanks(80), false);
    // Must cover the same rectangle as open_prompt, or parts of the old box stay behind.
    d.box(0, row_line(p, 22) - 1, d.width() - 1, row_line(p, 23), erase_colour);
    d.present();
}

void clear_row25(Program& p) {
    p.io.display.locate(25, 1);
    p.io.display.print(text::blanks(80), false);
}

void show_row25_notice(Program& p, std::string_view text) {
    Display& d = p.io.display;
    d.locate(25, 1);
    d.print(text::pad(text, Display::kTextCols - 1), false);
    d.present();
}

void hold_row25_notice(Program& p, std::string_view text, float seconds) {
    CoreState& c = p.core;
    c.HeldNotice = text::left(text, Display::kTextCols - 1);
    c.HeldNoticeAt = p.io.clock.seconds();
    c.HeldNoticeFor = seconds;
    show_row25_notice(p, c.HeldNotice);
}

bool row25_notice_held(Program& p) {
    CoreState& c = p.core;
    if (c.HeldNoticeFor <= 0) return false;
    // Seconds since midnight: a notice shown before midnight counts on after it.
    float age = p.io.clock.seconds() - c.HeldNoticeAt;
    // With a day of 86400 seconds, a notice shown at 86390 and tested at 5 gives -86385, which
    // becomes an age of 15.
    if (age < 0) age += c.DayLength;
    if (age < c.HeldNoticeFor) return true;
    // Ages wrap each day, so without this the notice would count as held again at the same time
    // tomorrow.
    c.HeldNoticeFor = 0;
    return false;
}

void open_row24_prompt(Program& p, int colour) {
    Display& d = p.io.display;
    d.locate(24, 1);
    d.print(text::blanks(79), false);
    d.box(0, row_line(p, 23), d.width() - 1, row_line(p, 24), colour);
    d.locate(24, 2);
    d.present();
}

std::string get_key_timed(Program& p) {
    const float start = p.io.clock.seconds();
    for (;;) {
        std::string key = p.io.keyboard.inkey();
        if (!key.empty()) return key == std::string(1, kReturn) ? std::string() : text::upper(key);
        if (p.io.keyboard.closed()) return {};
        // Elapsed time keeps counting across midnight, so a question asked at
        // 23:59:55 still gives up 15 seconds later.
        float elapsed = p.io.clock.seconds() - start;
        if (elapsed < 0) elapsed += p.core.DayLength;
        if (elapsed >= kKeyTimeout) return {};
        prompt_wait_step(p);
    }
}

std::optional<std::string> edit_line(Program& p, int row, int col, int room, EscKey esc) {
    Display& d = p.io.display;
    std::string answer;
    d.locate(row, col);
    d.present();
    for (;;) {
        const std::string key = p.io.keyboard.inkey();
        if (key.empty()) {
            if (p.io.keyboard.closed()) return std::nullopt;
            prompt_wait_step(p);
            continue;
        }
        if (key.size() != 1) continue;  // an extended key has no place in a typed line
        const char c = key[0];
        if (c == kReturn) return answer;
        if (c == kEscape && esc == EscKey::CancelsTheLine) return std::nullopt;
        if (c == kBackspace || c == kEscape) {
            // For "ABC", Backspace keeps 2 and Esc keeps 0; Backspace on an empty answer also
            // keeps 0, so nothing is erased.
            const std::size_t keep = c == kBackspace && !answer.empty() ? answer.size() - 1 : 0;
            while (answer.size() > keep) {
                answer.pop_back();
                // After the pop, the size is the index of the removed character, hence its screen
                // cell.
                d.locate(row, col + static_cast<int>(answer.size()));
                d.print(" ", false);
            }
            // Printing the blank moved the cursor on; the next character belongs in the erased
            // cell.
            d.locate(row, col + static_cast<int>(answer.size()));
        } else if (static_cast<unsigned char>(c) >= 32 && static_cast<int>(answer.size()) < room) {
            answer += c;
            d.print(std::string_view(&c, 1), false);
        }
        d.present();
    }
}

std::string input_line(Program& p, int row, int col) {
    // Column col itself counts: on 80 columns, col 10 leaves 71 characters.
    const int room = std::min(Display::kTextCols - col + 1, kMaxAnswer);
    return edit_line(p, row, col, room, EscKey::ClearsTheLine).value_or(std::string());
}

std::string ask_line(Program& p, std::string_view question) {
    open_prompt(p);
    p.io.display.print(question, false);
    Display& d = p.io.display;
    // The clamp leaves room for one character even when the question ran past the last column.
    return input_line(p, d.cursor_row(), std::min(d.cursor_col(), Display::kTextCols));
}
