// One-line messages received: those for this station are acknowledged at once
// and kept, acknowledgements release this station's own lines, and other
// stations' traffic goes to the mail ring.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "base/text.h"
#include "core/tnc_reply.h"
#include "packets/intake.h"
#include "packets/intake_steps.h"
#include "messaging/incoming.h"
#include "messaging/outgoing.h"
#include "messaging/window.h"
#include "stations/tables.h"
#include "transmit/morse.h"
#include "transmit/tnc_write.h"

namespace {

constexpr int kMessageWindowRows = 22;

// The addressee as it stands in the line (compared upper-cased).
std::string_view addressee_of(const MonitoredPacket& m) {
    const int blank = text::instr(m.line, " ", m.c + 3);
    if (blank == 0 || blank > m.c + 9) return text::cols_view(m.line, m.c + 1, m.c + 9);
    return text::cols_view(m.line, m.c + 1, blank - 1);
}

// The fifth and every later copy of one message: our acks are not getting through.
void warn_acks_not_routed(Program& p, const std::string& source9) {
    Display& screen = p.io.display;
    screen.locate(24, 1);
    p.io.speaker.tone(500, 2);
    screen.print(
        "Your ACKS to " + source9 + "may not be routed correctly.  Check your outgoing VIA path",
        false);
    outline_row_23(p, 12);
    p.io.speaker.tone(500, 2);
}

// The last slot that holds the message with the same number, 0 when none does.
int find_duplicate(const Program& p, const std::string& key, const std::string& number) {
    const int last = std::min(p.messaging.InCount, kLastInSlot);
    for (int i = last; i >= 1; --i) {
        if (slot_of(p.messaging.InMessages, i) == key && slot_of(p.messaging.InIds, i) == number)
            return i;
    }
    return 0;
}

// A count as STR$ gives it, without the leading blank: a whole count below
// ten million is its digits.
std::string count_text(float count) {
    if (count >= 0 && count < 1e7f && count == std::floor(count)) {
        return std::to_string(static_cast<long>(count));
    }
    return text::ltrim(text::str(count));
}

// Keeps a new message; false when the message window has no room for it.
// The key of a message of today's form holds no ID: its log entry is the
// whole text.
bool keep_message(Program& p, const std::string& key, const std::string& number,
                  bool todays_form) {
    MessagingState& msg = p.messaging;
    if (msg.InCount + 1 > kMessageWindowRows - msg.OutCount || msg.InCount + 1 > kLastInSlot) {
        return false;
    }
    ++msg.InCount;
    slot_of(msg.InMessages, msg.InCount) = key;
    slot_of(msg.InDupes, msg.InCount) = 0;
    slot_of(msg.InIds, msg.InCount) = number;
    // The received part is redrawn with the new line, not only the outgoing part.
    msg.MessageWindowShown = kFalse;
    draw_message_window(p);
    log_append(p);
    const int text_length = std::max(0, static_cast<int>(key.size()) - (todays_form ? 9 : 12));
    slot_of(p.tables.AllBeaconList, p.tables.LogPosition) =
        text::pad(text::left(key, 9) + " " + text::mid(key, 10, text_length), kLatestWidth);
    announce_log_entry(p);
    return true;
}

// The message ID of today's form: up to five letters and digits after the
// last "{" (a "}" ends it, as in replies that carry an ack of their own).
std::string todays_message_id(std::string_view s) {
    std::string id;
    // Blanks some senders leave after it are no part of it.
    for (char ch : text::rtrim_view(s)) {
        if (ch == '}') break;
        if (!std::isalnum(static_cast<unsigned char>(ch)) || id.size() == 5) return "";
        id += ch;
    }
    return id;
}

// Where the ID of a message of today's form begins (its "{", after the
// addressee's ":"), npos when the message carries none.
std::size_t todays_id_start(const MonitoredPacket& m) {
    const std::size_t brace = m.line.rfind('{');
    if (brace == std::string::npos || static_cast<int>(brace) + 1 <= m.c + 10)
        return std::string::npos;
    return todays_message_id(std::string_view(m.line).substr(brace + 1)).empty()
               ? std::string::npos
               : brace;
}

}  // namespace

void message_steps(Program& p, MonitoredPacket& m) {
    p.packets.StatusTag = "Msg:";
    // The ID of today's form, with its "{" and a reply's "}" and ack, is no
    // part of the text shown and kept.
    const std::size_t id_start = m.todays_message ? todays_id_start(m) : std::string::npos;
    if (!text::upper_is(addressee_of(m), p.core.OwnKey)) {
        if (id_start == std::string::npos) {
            store_mail(p, m.line, m.c);
        } else {
            store_mail(p, m.line.substr(0, id_start), m.c);
        }
        return;
    }
    const std::string_view verb_text = text::cols_view(m.line, m.c + 11, m.c + 13);
    const bool ack = text::upper_is(verb_text, "ACK");
    if (ack || text::upper_is(verb_text, "REJ")) {
        const std::string verb = ack ? "ACK" : "REJ";
        // Today's acks carry IDs of up to five characters: the whole ID must
        // name the line, not just its first character.
        const std::string number = m.todays_message ? todays_message_id(text::mid(m.line, m.c + 14))
                                                    : text::cols(m.line, m.c + 14, m.c + 14);
        acknowledge_line(p, m.source9, number, verb);
        return;
    }
    if (text::upper_is(verb_text, "?TE")) answer_query(p, 0);

    // The text, from the ":" before it, and the number it is answered with:
    // in the station's form the character after a "{" that ends the line;
    // in today's form the ID, which is no part of the text.
    std::string_view message = text::mid_view(m.line, m.c + 10);
    std::string number;
    if (!m.todays_message) {
        if (text::at(m.line, m.L - 1) == '{') number = text::right(m.line, 1);
    } else if (id_start != std::string::npos) {
        number = todays_message_id(std::string_view(m.line).substr(id_start + 1));
        message = text::cols_view(m.line, m.c + 10, static_cast<int>(id_start));
    }
    // The message's key, in the packet's spare storage (kept from line to line).
    std::string& key = m.spare;
    key.assign(m.source9);
    key += message.substr(0, 67);
    const int duplicate = find_duplicate(p, key, number);
    std::string reply = ":ack";
    reply += number;

    if (duplicate > 0) {
        float& count = slot_of(p.messaging.InDupes, duplicate);
        count += 1;
        std::string& tag = p.packets.StatusTag;
        tag.assign("DUPE[");
        tag += count_text(count);
        tag += "] ";
        tag += text::mid_view(m.line, 1, 70);
        if (count > 4) warn_acks_not_routed(p, m.source9);
    } else {
        if (!keep_message(p, key, number, m.todays_message)) reply.replace(0, 4, ":rej");
        p.io.speaker.tone(1000, 3);
    }
    // Today's stations answer only a message that carries an ID: an ack
    // without one would reach its sender as a message reading "ack".
    const bool answered = !number.empty() || !p.packets.TranslateTodaysForms;
    // A duplicate is acknowledged again: the first ack may have been lost.
    if (answered && is_set(p.settings.TransmitEnabled)) {
        std::string answer = m.todays_message ? ":" : "";
        answer += m.source9;
        answer += reply;
        write_tnc_line(p, answer);
    }
}

void announce_log_entry(Program& p) {
    if (!is_set(p.settings.CwAnnounce)) return;
    const std::string entry = text::rtrim(slot_of(p.tables.AllBeaconList, p.tables.LogPosition));
    show_status_text(p, 5, entry);
    send_morse(p, "de " + entry, p.core.MorseSpeed);
}

void outline_row_23(Program& p, int colour) {
    Display& screen = p.io.display;
    const int h = screen.cell_height();
    screen.box(0, 22 * h, Display::kTextCols * 8 - 1, 23 * h, colour);
}
