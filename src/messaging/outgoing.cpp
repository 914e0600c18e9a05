#include "messaging/outgoing.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/text.h"
#include "core/commands.h"
#include "core/prompts.h"
#include "messaging/window.h"
#include "screens/boxes.h"
#include "transmit/tnc_write.h"
#include "stations/tables.h"

namespace {

constexpr float kCeiling = 750;
constexpr float kFirstPeriod = 8;
constexpr int kWindowRows = 22;  // text rows 2 to 23

float now(Program& p) { return p.io.clock.seconds(); }
std::string addressee(const std::string& line) { return text::left(line, 9); }

// The ":" of today's form is added only on the way out: the stored line keeps its addressee in
// columns 1 to 9, where the column tests here expect it.
void send_line(Program& p, const std::string& line) {
    show_sending(p);
    const std::string form = p.messaging.TodaysMessageForm ? ":" : "";
    write_tnc_line(p, form + text::rtrim(line));
}

// Removes line `slot`; the later lines move down with their schedules.
void delete_line(Program& p, int slot) {
    MessagingState& m = p.messaging;
    for (int i = slot; i < m.OutCount; ++i) {
        slot_of(m.OutMessages, i) = slot_of(m.OutMessages, i + 1);
        slot_of(m.OutNextSend, i) = slot_of(m.OutNextSend, i + 1);
        slot_of(m.OutPeriod, i) = slot_of(m.OutPeriod, i + 1);
    }
    // compose_message reserves this slot and draws it before any text is typed, so old text left
    // here would show.
    slot_of(m.OutMessages, m.OutCount).clear();
    --m.OutCount;
    // Needs the lowered count: with 2 received and 3 outgoing lines the top was row 19, is now 20,
    // and row 19 is the one to blank.
    clear_text_row(p, message_window_top(p) - 1);
}

// Typed text goes on the air as it stands, except control characters.
std::string without_controls(const std::string& typed) {
    std::string out;
    for (char c : typed) {
        // Unsigned, so that characters above 127 are kept even where char is signed.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u != 127) out += c;
    }
    return out;
}

void refuse_new_line(Program& p) {
    Display& d = p.io.display;
    d.locate(24, 1);
    d.print("*** Outgoing MSG buffer full!   ", false);
    outline_rows(p, 24, 24, 12);
}

// Steps 6 and 7: the addressee, or the previous line's when none is typed.
std::string ask_addressee(Program& p, int row) {
    MessagingState& m = p.messaging;
    // The new line is already counted, so the previous one is at OutCount - 1.
    const std::string previous =
        m.OutCount > 1 ? addressee(slot_of(m.OutMessages, m.OutCount - 1)) : "";
    Display& d = p.io.display;
    d.locate(row, 1);
    d.print("To:" + previous + text::blanks(68), false);
    outline_outgoing_part(p, 11);
    std::string answer = without_controls(input_line(p, row, 4));
    if (text::left(answer, 1) == " ") answer = text::mid(answer, 2);
    if (answer.empty()) answer = previous;
    return text::upper(text::pad(answer, 9));
}

}  // namespace

bool line_finished(const std::string& line) { return text::cols(line, 14, 15) == "* "; }

void message_pass(Program& p) {
    MessagingState& m = p.messaging;
    const std::string& key = p.core.CommandKey;
    if (key != "T" && key != "M" && !is_set(p.settings.TransmitEnabled)) return;
    const float t = now(p);
    m.MessagesToGo = t + kCeiling;
    m.MessagesPending = kFalse;
    // Addressees whose first waiting line was met in this pass. Finished lines never enter it, so
    // they hold nothing back.
    std::vector<std::string> seen;
    for (int i = 1; i <= m.OutCount; ++i) {
        const std::string line = slot_of(m.OutMessages, i);
        if (line_finished(line)) continue;
        const std::string to = addressee(line);
        // An earlier line to the same station is still waiting.
        if (std::find(seen.begin(), seen.end(), to) != seen.end()) continue;
        m.MessagesPending = kTrue;
        float& next = slot_of(m.OutNextSend, i);
        const float u = next - t;
        if (u > 0 && u < m.MessagesToGo - t) m.MessagesToGo = t + u;
        const bool by_hand = key == "T" || key == "M";
        if (next < t || key == "T" || (key == "M" && is_set(m.MessageWindowShown))) {
            send_line(p, line);
            // A send by hand is an extra copy and leaves the schedule as it was.
            if (!by_hand) {
                float& period = slot_of(m.OutPeriod, i);
                // The period grows before it is used: from 8 it becomes 14, then 23, then 36.5, so
                // the first repeat comes 14 seconds after the first send.
                period = std::min(1.5f * period + 2, kCeiling);
                next = now(p) + period;
                m.MessagesToGo = next;
            }
        }
        seen.push_back(to);
    }
}

// sender9 must be padded to 9 and in capitals, as compose_message stores the addressee.
void acknowledge_line(Program& p, const std::string& sender9, const std::string& number,
                      const std::string& kind) {
    MessagingState& m = p.messaging;
    // An ack without a number, or with more than one character, names no line.
    if (number.size() != 1) return;
    for (int i = 1; i <= m.OutCount; ++i) {
        std::string& line = slot_of(m.OutMessages, i);
        if (addressee(line) != sender9 || text::right(line, 1) != number || line_finished(line)) {
            continue;
        }
        // Covers columns 10 to 15, leaving "*" at 14 and a blank at 15, the pair line_finished
        // looks for; kind must therefore have three characters.
        text::put(line, 10, "*" + kind + "* ");
        draw_message_window(p);
        if (!is_set(p.settings.Quiet)) p.io.speaker.tone(500, 2);
        for (int q = i + 1; q <= m.OutCount; ++q) {
            if (addressee(slot_of(m.OutMessages, q)) != sender9) continue;
            // The pass sends only what is due strictly before its own time, hence the second taken
            // off.
            slot_of(m.OutNextSend, q) = now(p) - 1;
            slot_of(m.OutPeriod, q) = kFirstPeriod;
            message_pass(p);
            return;
        }
    }
}

void erase_message(Program& p) {
    MessagingState& m = p.messaging;
    if (is_set(m.MessageWindowShown)) {
        int finished = 0;
        for (int i = 1; i <= m.OutCount && finished == 0; ++i) {
            if (line_finished(slot_of(m.OutMessages, i))) finished = i;
        }
        if (finished > 0) {
            // The remaining lines keep their schedules, and nothing is sent.
            delete_line(p, finished);
        } else if (m.OutCount >= 1 && p.core.CommandKey != "S") {
            delete_line(p, 1);
            // Due before now, so that the pass below sends it at once.
            m.OutNextSend[1] = now(p) - 1;
            m.OutPeriod[1] = kFirstPeriod;
            message_pass(p);
        }
    }
    draw_message_window(p);
}

namespace {

// Steps 1 to 3: room for one more line (the oldest finished line goes when
// nine are held); false, with the refusal on row 24, when there is none.
bool room_for_new_line(Program& p) {
    MessagingState& m = p.messaging;
    const bool window_was_shown = is_set(m.MessageWindowShown);
    const int held = m.OutCount;
    if (m.OutCount >= 9) erase_message(p);
    const bool nothing_removed = m.OutCount == held;
    if ((held >= 9 && nothing_removed && window_was_shown) ||
        m.OutCount + m.InCount > kWindowRows - 1 || m.OutCount >= kMaxOutLines) {
        refuse_new_line(p);
        return false;
    }
    return true;
}

// The last steps: the new line in slot OutCount (already counted) gets the
// next number, goes out at once and is logged with the beacons.
void store_new_line(Program& p, const std::string& to, const std::string& typed) {
    MessagingState& m = p.messaging;
    m.MessageNumber = m.MessageNumber >= 9 ? 1 : m.MessageNumber + 1;
    const std::string line =
        to + ":" + text::left(typed, kMaxTextLength) + "{" + std::to_string(m.MessageNumber);
    slot_of(m.OutMessages, m.OutCount) = line;
    slot_of(m.OutNextSend, m.OutCount) = now(p) - 1;
    slot_of(m.OutPeriod, m.OutCount) = kFirstPeriod;
    message_pass(p);
    draw_message_window(p);
    // The line is logged with the beacons; log_append writes a full log out.
    log_append(p);
    slot_of(p.tables.AllBeaconList, std::min(p.tables.LogPosition, kLastLogSlot)) =
        text::pad(">" + line, kLatestWidth);
}

}  // namespace

void compose_message(Program& p) {
    MessagingState& m = p.messaging;
    Display& d = p.io.display;
    if (!room_for_new_line(p)) return;
    ++m.OutCount;
    d.locate(25, 1);
    d.print(" ***  TEKO msgs are NOT efficient for RAG CHEWS on a busy freq!  Pse CNCT  *** ",
            false);
    outline_rows(p, 25, 25, 12);
    draw_message_window(p);
    const int row = 23 - m.InCount;
    const std::string to = ask_addressee(p, row);

    d.locate(row, 1);
    d.print("Entr MsgText:           ", false);
    m.MessageWindowShown = kFalse;
    outline_outgoing_part(p, 11);
    const std::string typed = without_controls(input_line(p, row, 14));
    // No text, or no addressee at all (the first line, Return on "To:"): nothing to send.
    if (typed.empty() || text::trim(to).empty()) {
        slot_of(m.OutMessages, m.OutCount).clear();
        --m.OutCount;
        clear_text_row(p, message_window_top(p) - 1);
        draw_message_window(p);
        return;
    }
    store_new_line(p, to, typed);
}

NewLineResult add_message_line(Program& p, std::string_view to, std::string_view text) {
    std::string addressee_typed = without_controls(std::string(to));
    if (text::left(addressee_typed, 1) == " ") addressee_typed = text::mid(addressee_typed, 2);
    const std::string typed = without_controls(std::string(text));
    if (text::trim(addressee_typed).empty() || typed.empty()) return NewLineResult::Empty;
    if (addressee_typed.size() > 9 || typed.size() > static_cast<std::size_t>(kMaxTextLength))
        return NewLineResult::TooLong;
    // As while "S" is the command key: room is made only from finished lines.
    const std::string key = std::exchange(p.core.CommandKey, "S");
    NewLineResult result = NewLineResult::Full;
    if (room_for_new_line(p)) {
        ++p.messaging.OutCount;
        store_new_line(p, text::upper(text::pad(addressee_typed, 9)), typed);
        result = NewLineResult::Added;
    }
    p.core.CommandKey = key;
    return result;
}
