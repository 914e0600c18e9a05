#include "messaging/window.h"

#include "base/text.h"
#include "core/prompts.h"
#include "messaging/incoming.h"

namespace {
constexpr int kShownWidth = 77;
}  // namespace

int message_window_top(const Program& p) { return 24 - p.messaging.InCount - p.messaging.OutCount; }

std::string window_line(std::string_view prefix, std::string_view line) {
    std::string body(line);
    if (text::at(body, static_cast<int>(body.size()) - 1) == '{') {
        body = text::left(body, static_cast<int>(body.size()) - 2);
    }
    // A tab or a bell in a text heard on the air would move the rest of the row.
    for (char& c : body) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) c = ' ';
    }
    return text::pad(std::string(prefix) + body, kShownWidth);
}

void clear_text_row(Program& p, int row) {
    if (row < 1 || row > 25) return;
    p.io.display.locate(row, 1);
    p.io.display.print(text::blanks(80), false);
}

void outline_outgoing_part(Program& p, int colour) {
    const int top_row = message_window_top(p) - 1;
    p.io.display.box(0, row_line(p, top_row), 638, row_line(p, top_row + p.messaging.OutCount),
                     colour);
    p.io.speaker.beep();
}

void draw_message_window(Program& p) {
    MessagingState& m = p.messaging;
    Display& d = p.io.display;
    if (p.core.ScreenName == "MAIL") {
        d.cls();
        m.MessageWindowShown = kFalse;
        p.core.ScreenName = "mail";
    }
    const int top = message_window_top(p);
    for (int i = 1; i <= m.OutCount; ++i) {
        d.locate(top + i - 1, 1);
        d.print(window_line("To ", slot_of(m.OutMessages, i)), false);
    }
    // The received part also restores the frame that the raw echo on row 24 may cross.
    if (!is_set(m.MessageWindowShown) || is_set(p.settings.RawEcho)) draw_received_part(p);
    outline_outgoing_part(p, 13);
}
