#include "messaging/incoming.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "core/commands.h"
#include "core/prompts.h"
#include "messaging/window.h"

namespace {

constexpr const char* kMailBanner =
    "          READING THE MAIL ...    (TEKO processing continues)                   ";

constexpr std::size_t kMailWidth = 80;

// The last n characters of s (all of it when shorter).
std::string_view last_of(std::string_view s, std::size_t n) {
    return s.substr(s.size() - std::min(n, s.size()));
}

// A ring record: the label (the last four characters of the sender's call,
// ">", the last four of the addressee's, padded to 9) and the message, padded
// to the width. The sender's call is everything before ">"; the addressee is
// read up to its first blank, as intake reads it.
void mail_record_into(std::string& record, std::string_view line, int c, std::string_view message) {
    const std::size_t arrow = line.find('>');
    const std::string_view source =
        arrow != std::string_view::npos && arrow > 0 ? line.substr(0, arrow) : std::string_view();
    const int blank = text::instr(line, " ", c + 3);
    const std::string_view addressee =
        last_of(blank == 0 || blank > c + 9 ? text::cols_view(line, c + 1, c + 9)
                                            : text::cols_view(line, c + 1, blank - 1),
                4);
    // Upper-cased as the C locale does it: only a..z have capitals.
    std::array<char, 4> capitals;
    const std::size_t n = addressee.copy(capitals.data(), capitals.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char ch = capitals[i];
        capitals[i] = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
    text::BlankRecord(record, kMailWidth)
        .put(last_of(source, 4))
        .put(">")
        .put(std::string_view(capitals.data(), n))
        .skip_to(9)  // the label is padded to 9 (it is never longer)
        .put(message);
}

// Whether a ring record holds the message from column 10: the message (which
// ends in no blank) and only blanks after it, so the records that differ,
// nearly all, are told apart by their first characters.
bool already_stored(const Program& p, std::string_view message) {
    for (int i = 1; i <= kMailRing; ++i) {
        const std::string_view held =
            text::mid_view(p.messaging.MailList[static_cast<std::size_t>(i)], 10);
        // Told apart first by the message's last character (its first is
        // the ":" of every message), without a call.
        if (!message.empty() &&
            (held.size() < message.size() || held[message.size() - 1] != message.back()))
            continue;
        if (held.starts_with(message) &&
            held.find_first_not_of(' ', message.size()) == std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// A record as the mail page shows it: control characters as blanks.
std::string shown_record(const std::string& record) {
    std::string shown = text::pad(record, 80);
    for (char& ch : shown) {
        const auto u = static_cast<unsigned char>(ch);
        if (u < 32 || u == 127) ch = ' ';
    }
    return shown;
}

// Rows 1 to 23: the slot after MailLast first, so the newest stands last.
void print_mail_rows(Program& p) {
    Display& d = p.io.display;
    int slot = p.messaging.MailLast;
    for (int row = 1; row <= kMailRing; ++row) {
        slot = slot % kMailRing + 1;
        const std::string& record = slot_of(p.messaging.MailList, slot);
        d.locate(row, 1);
        d.print(text::instr(record, ">") == 0 ? text::pad("*", 80) : shown_record(record), false);
    }
}

}  // namespace

void draw_received_part(Program& p) {
    MessagingState& m = p.messaging;
    Display& d = p.io.display;
    const int first = 24 - m.InCount;
    for (int i = 1; i <= m.InCount; ++i) {
        d.locate(first + i - 1, 1);
        d.print(window_line("Fm ", slot_of(m.InMessages, i)), false);
    }
    d.box(0, row_line(p, message_window_top(p) - 1), 639, row_line(p, 23), 13);
    m.MessageWindowShown = kTrue;
    p.selection.Hooked = kFalse;
}

void kill_received(Program& p) {
    MessagingState& m = p.messaging;
    if (is_set(m.MessageWindowShown) && m.InCount > 0) {
        --m.InCount;
        for (int i = 1; i <= m.InCount; ++i) {
            slot_of(m.InMessages, i) = slot_of(m.InMessages, i + 1);
            slot_of(m.InDupes, i) = slot_of(m.InDupes, i + 1);
            slot_of(m.InIds, i) = slot_of(m.InIds, i + 1);
        }
        slot_of(m.InMessages, m.InCount + 1).clear();
        slot_of(m.InDupes, m.InCount + 1) = 0;
        slot_of(m.InIds, m.InCount + 1).clear();
        clear_text_row(p, message_window_top(p) - 1);
        // The received lines moved: their part is drawn again, not only the outgoing one.
        m.MessageWindowShown = kFalse;
    }
    draw_message_window(p);
}

void store_mail(Program& p, const std::string& line, int c) {
    MessagingState& m = p.messaging;
    // Acknowledgements between other stations are not kept.
    if (text::upper_is(text::mid_view(line, c + 10, 4), ":ACK")) return;
    // The same message heard again, through another digipeater or repeated by
    // its sender, is kept once.
    const std::string_view message = text::rtrim_view(text::mid_view(line, c + 10, 71));
    if (already_stored(p, message)) return;
    m.MailLast = m.MailLast % kMailRing + 1;
    mail_record_into(slot_of(m.MailList, m.MailLast), line, c, message);
    if (p.core.ScreenName == "MAIL") {
        // The page scrolls: every record moves up a row and the new one stands last.
        print_mail_rows(p);
        show_mail_banner(p);
    } else if (is_set(p.settings.RawEcho)) {
        p.io.display.box(0, row_line(p, 23), 639, row_line(p, 24), 13);
    }
}

void show_mail(Program& p) {
    p.io.display.cls();
    p.messaging.MessageWindowShown = kFalse;
    p.core.ScreenName = "MAIL";
    print_mail_rows(p);
    show_mail_banner(p);
}

void show_mail_banner(Program& p) {
    Display& d = p.io.display;
    d.locate(24, 1);
    d.print(kMailBanner, false);
    d.box(0, row_line(p, 23), 631, row_line(p, 24) - 1, 13);
}

void remove_oldest_mail(Program& p) { kill_received(p); }
void read_mail(Program& p) { show_mail(p); }
