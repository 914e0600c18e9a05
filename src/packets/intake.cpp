#include "packets/intake.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "base/text.h"
#include "core/prompts.h"
#include "core/tnc_reply.h"
#include "packets/in_place.h"
#include "packets/intake_steps.h"
#include "packets/positions.h"
#include "packets/todays_forms.h"
#include "packets/todays_weather.h"
#include "sensors/nmea.h"
#include "stations/list_screens.h"
#include "stations/tables.h"
#include "tnc/terminal.h"

namespace {

// The longest line read. Today's packets carry up to 256 characters of
// information behind a longer header: with the translations on, lines of up
// to 512 are read (and cut at their record's width as always).
constexpr int kLongestLine = 128;
constexpr int kLongestTodaysLine = 512;
constexpr int kMostLinesPerBurst = 32;
constexpr std::array<std::string_view, 8> kBeaconDestinations = {"BE", "TE", "MA", "ID",
                                                                 "CQ", "DF", "SK", "QS"};

// Lines wait on the port or, already read from it, in the reader's pending
// buffer; a lone line feed left behind by the last carriage return is no line.
// What was read already is looked at first: asking the port costs a call.
bool line_waiting(Program& p, SerialPort& port) {
    if (std::any_of(p.core.TncPending.begin(), p.core.TncPending.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) >= ' '; }))
        return true;
    return port.bytes_waiting() > 0;
}

void count_packet(Program& p, int slot) {
    if (slot <= 0 || slot > kMaxLatest) return;
    const int column = std::clamp(p.tables.HourColumn, 0, kHourColumns - 1);
    auto& count = slot_of(slot_of(p.tables.HourlyCounts, column), slot);
    if (count < INT16_MAX) ++count;
}

void beacon_steps(Program& p, MonitoredPacket& m) {
    std::string& record = slot_of(p.tables.LatestList, m.latest_slot);
    // The last (L - c) characters are compared, trailing blanks removed on
    // both sides, so that a beacon sent again with blanks after it is the same.
    const std::string_view shown = text::rtrim_view(record);
    m.same_text = same_trimmed_beacon_text(shown, text::rtrim_view(m.candidate), m.L - m.c);
    const bool to_id = m.prefix == "ID";
    const bool still_new = shown.ends_with("NEW");
    if (!to_id || still_new || m.same_text) {
        in_place::set(p.packets.StatusTag, "BCN:");
        record.assign(m.key);  // padded or cut to the width, in place
        record += p.core.HeardTime;
        record += ' ';
        record += m.candidate;
        record.resize(static_cast<std::size_t>(kLatestWidth), ' ');
        if (!m.same_text && is_set(p.settings.BeaconsOnly)) {
            log_append(p);
            slot_of(p.tables.AllBeaconList, p.tables.LogPosition) = record;
            announce_log_entry(p);
            in_place::set(p.packets.StatusTag, "New:");
            if (!is_set(p.settings.Quiet)) p.io.speaker.tone(1200, 3);
        }
    }
    if (!m.same_text || !to_id) refresh_latest_line(p, m.latest_slot, m.same_text);
}

// What the information field holds: a position, then a query, then a beacon text.
void decode_information(Program& p, MonitoredPacket& m, char data_type) {
    in_place::set(p.packets.StatusTag, "TKO:");
    const int c = m.c;  // a plain report moves c on
    m.same_text = false;
    m.comment_is_candidate = false;
    p.packets.WorkRecord.clear();

    // The first form that fits is the one stored.
    bool decoded = false;
    if (data_type == '@' || data_type == '*' || data_type == 'z')
        decoded = decode_timestamped(p, m);
    if (!decoded) decoded = decode_plain(p, m);
    if (!decoded && data_type == '[') decode_grid(p, m);
    if (p.packets.WorkRecord.find_first_not_of(' ') != std::string::npos) {
        if (is_set(p.settings.RawEcho)) outline_row_23(p, 14);
        return;
    }

    // The beacon text is the information field as heard, unless a position
    // report made its comment the beacon text. The decoders leave the line
    // as it was.
    if (!m.comment_is_candidate) m.candidate.assign(text::mid_view(m.line, c + 1));
    const std::string_view info = text::mid_view(m.line, m.c + 1);
    if (text::upper_is(info.substr(0, 6), "?TEKO?")) {
        answer_query(p, 1);
        return;
    }
    if (info.starts_with("?WX?")) {
        p.transmit.ReportNextSend = p.io.clock.seconds() + 10.0f * p.io.clock.random();
        return;
    }
    if (info.starts_with("Ping! ")) return;
    // What an object packet says belongs to the object, not to the station that placed it.
    if (!m.is_object) beacon_steps(p, m);
}

// The destination of the packet: from after ">" to the first "," or ":".
std::string destination_of(const MonitoredPacket& m) {
    const std::string rest = text::mid(m.line, m.p + 2);
    return rest.substr(0, rest.find_first_of(",:"));
}

// Today's stations send to destinations that name their software or carry
// their latitude; with the translations on they are heard like the others.
bool todays_destination_accepted(Program& p, const MonitoredPacket& m) {
    if (!p.packets.TranslateTodaysForms) return false;
    const int c = text::instr(m.line, ":", 7);
    return c > 0 && todays::todays_destination(destination_of(m), text::mid(m.line, c + 1));
}

// Today's weather without a position stands at the position the station
// last reported, as a report stamped with its time; before the station's
// position is known it is a beacon text in the station's own weather form.
bool weather_at_last_position(const Program& p, const MonitoredPacket& m, std::string& classic) {
    std::string ddhhmm, weather;
    if (!todays::positionless_weather(text::mid_view(m.line, m.c + 1), ddhhmm, weather))
        return false;
    const int slot = find_posit(p, m.key);
    const std::string_view record =
        slot > 0 ? std::string_view(slot_of(p.tables.PositList, slot)) : std::string_view();
    // A slot made for a station before its position came reads "@******".
    if (record.size() < 43 || text::cols_view(record, 18, 24) == "@******") {
        classic = "_" + weather;
        return true;
    }
    std::string position(text::cols_view(record, 26, 43));
    position[8] = '/';  // heard again: no longer killed
    classic = "z" + ddhhmm + "/" + position + "_" + weather;
    return true;
}

// An information field of today's forms is replaced by the station's own
// form of the same report.
void translate_todays_form(Program& p, MonitoredPacket& m) {
    // Today's message form puts a ":" before the addressee: without it the
    // line is the station's own message form.
    if (m.info(1) == ':' && m.info(11) == ':') {
        m.line.erase(static_cast<std::size_t>(m.c), 1);
        m.L = static_cast<int>(m.line.size());
        m.todays_message = true;
        return;
    }
    std::string classic;
    if (m.info(1) == '_') {
        if (!weather_at_last_position(p, m, classic)) return;
    } else if (!todays::translate(destination_of(m), text::mid_view(m.heard, m.c + 1),
                                  p.core.HeardTime, classic)) {
        return;
    }
    // What the translation copied from the line as heard (a comment) may
    // hold control characters: they become blanks as in any line.
    text::blank_controls(classic);
    m.line = text::left(m.line, m.c) + classic;
    m.L = static_cast<int>(m.line.size());
}

// How deep third-party lines inside third-party lines are opened.
constexpr int kDeepestThirdParty = 3;

void header_steps(Program& p, MonitoredPacket& m, int depth = 0) {
    // The ">" after the source, in columns 4 to 10: one further on makes the
    // source too long as surely as none at all.
    m.p = -1;
    for (int k = 3; k <= 9 && k < m.L; ++k) {
        if (m.line[static_cast<std::size_t>(k)] == '>') {
            m.p = k;
            break;
        }
    }
    if (m.p < 3) {
        in_place::set(p.packets.StatusTag, "No>:");
        return;
    }
    std::string_view source = text::cols_view(m.line, 1, m.p);
    if (source.back() == '*') source.remove_suffix(1);
    if (source == p.core.OwnKey) {
        in_place::set(p.packets.StatusTag, "My:");
        return;
    }
    // The key is the source padded to 9 and a blank.
    text::BlankRecord(m.key, 10).put(source.substr(0, 9));
    in_place::set(m.source9, std::string_view(m.key).substr(0, 9));
    m.set_sender(source);
    in_place::set(m.prefix, text::cols_view(m.line, m.p + 2, m.p + 3));
    if (is_set(p.settings.BeaconsOnly) &&
        std::find(kBeaconDestinations.begin(), kBeaconDestinations.end(), m.prefix) ==
            kBeaconDestinations.end() &&
        !todays_destination_accepted(p, m)) {
        in_place::set(p.packets.StatusTag, "To?:");
        return;
    }
    const std::size_t colon = m.line.find(':', 6);  // from column 7
    m.c = colon == std::string::npos ? 0 : static_cast<int>(colon) + 1;
    if (m.c > m.L - 3) {  // an information field needs at least 3 characters
        in_place::set(p.packets.StatusTag, "Hdr?");
        return;
    }

    // A third-party line ("}SOURCE>DESTINATION,PATH:information"), which a
    // gateway passes on from another network, is read as the packet inside
    // it, through every step a line heard goes through: what it holds came
    // from strangers as much as the line itself.
    if (p.packets.TranslateTodaysForms && m.info(1) == '}' && depth < kDeepestThirdParty) {
        m.line.erase(0, static_cast<std::size_t>(m.c) + 1);
        m.heard.erase(0, std::min(m.heard.size(), static_cast<std::size_t>(m.c) + 1));
        m.L = static_cast<int>(m.line.size());
        header_steps(p, m, depth + 1);
        return;
    }
    if (p.packets.TranslateTodaysForms) translate_todays_form(p, m);

    m.latest_slot = find_latest(p, m.key);
    if (m.latest_slot < 0) m.latest_slot = add_latest(p, m.key);
    text::BlankRecord(slot_of(p.tables.LatestHeaders, m.latest_slot), kHeaderWidth)
        .put(text::cols_view(m.line, 1, m.c));
    count_packet(p, m.latest_slot);
    in_place::set(p.packets.CurrentKey, m.key);
    p.packets.CurrentLatestSlot = m.latest_slot;

    if (m.info(10) == ':') {
        message_steps(p, m);
        return;
    }
    // An NMEA sentence ("$GPHDT,,T*1B") may have "*" there too: it is no object.
    if (m.info(10) == '*' && m.info(1) != '$') rewrite_object_line(m);

    char data_type = m.info(1);
    if (m.info(7) == ',' || m.info(7) == '.') {
        complete_gga_body(p, m.line, m.c, data_type);
        m.L = static_cast<int>(m.line.size());
    }
    if (data_type == '$') {
        nmea::decode_sentence(p, m.line, m.c, m.key);
        // The sentence's kind ("GGA") and a colon.
        std::array<char, 4> tag;
        const std::size_t kind = text::cols_view(m.line, m.c + 4, m.c + 6).copy(tag.data(), 3);
        tag[kind] = ':';
        in_place::set(p.packets.StatusTag, std::string_view(tag.data(), kind + 1));
        if (is_set(p.settings.RawEcho)) outline_row_23(p, 14);
        return;
    }
    decode_information(p, m, data_type);
}

// The monitored line starts from line, every value as for a line never seen
// (the strings keep their storage).
void start_packet(MonitoredPacket& m, std::string_view line) {
    m.line.assign(line);
    m.L = static_cast<int>(m.line.size());
    m.p = 0;
    m.c = 0;
    m.source9.clear();
    m.key.clear();
    m.prefix.clear();
    m.set_sender({});
    m.latest_slot = -1;
    m.candidate.clear();
    m.comment_is_candidate = false;
    m.same_text = false;
    m.is_object = false;
    m.todays_message = false;
}

// The prompt prefix is dropped from `line` itself: what is left is the line
// as heard, the one a connect notice is recognised by.
void intake_line(Program& p, std::string& line, MonitoredPacket& m) {
    const bool packed_forms = p.packets.TranslateTodaysForms;
    if (packed_forms) m.heard.assign(line);
    // Every port kind's lines come in here. A byte below 32 or a DEL is shown
    // and stored as a blank: a line feed would scroll the screen, a NUL or a
    // Ctrl-Z would end a record in a backup.
    text::blank_controls(line);
    if (is_set(p.settings.RawEcho)) {
        p.io.display.locate(24, 1);
        p.io.display.print(text::left(line, Display::kTextCols), false);
    }
    if (line.starts_with("cmd:") || line.starts_with("pms:")) {
        line.erase(0, 4);
        if (packed_forms) m.heard.erase(0, 4);
    }
    if (!packed_forms) m.heard.clear();
    start_packet(m, line);
    const int length = m.L;

    if (length > (p.packets.TranslateTodaysForms ? kLongestTodaysLine : kLongestLine)) {
        in_place::set(p.packets.StatusTag, "Long");
    } else {
        if (length > 12) show_status_text(p, 5, m.line);
        if (is_set(p.settings.NmeaOnTncPort) && text::at(m.line, 1) == '$' &&
            text::at(m.line, 7) == ',') {
            nmea_from_tnc_port(p, m.line);
            in_place::set(p.packets.StatusTag, "SPM:");
        } else if (m.line.starts_with("$GPVTG")) {
            in_place::set(p.packets.StatusTag, "LN2:");
            amend_with_vtg(p, m.line, 0, p.packets.CurrentKey);
        } else {
            header_steps(p, m);
        }
    }
    if (length > 12) show_status_text(p, 1, p.packets.StatusTag);
}

// The intake storage for one burst: the state's own when it is free, else
// one of the burst's own.
class LentStorage {
  public:
    explicit LentStorage(Program& p) : p_(p), lent_(!p.packets.StorageLent) {
        if (lent_) {
            p.packets.StorageLent = true;
        } else {
            own_ = std::make_unique<IntakeStorage>();
        }
    }
    ~LentStorage() {
        if (lent_) p_.packets.StorageLent = false;
    }
    LentStorage(const LentStorage&) = delete;
    LentStorage& operator=(const LentStorage&) = delete;
    IntakeStorage& get() { return lent_ ? p_.packets.Storage : *own_; }

  private:
    Program& p_;
    bool lent_;
    std::unique_ptr<IntakeStorage> own_;
};

void announce_connection(Program& p, const std::string& notice) {
    for (int round = 0; round < 3; ++round) {
        for (const float frequency : {200.0f, 700.0f, 1500.0f}) p.io.speaker.tone(frequency, 3);
    }
    p.tnc.ConnectNotice = notice;
    tnc_terminal(p);
}

}  // namespace

void packet_intake(Program& p) {
    SerialPort* port = tnc_port(p);
    if (port == nullptr) return;
    LentStorage lent(p);
    IntakeStorage& storage = lent.get();
    // The line read and the last one worked on change places after each line.
    std::string* line = &storage.read;
    std::string* last = &storage.last;
    last->clear();
    // A burst is bounded, so that a TNC that never stops talking cannot keep
    // the keys, the tick and the screen waiting.
    for (int lines = 0; lines < kMostLinesPerBurst && line_waiting(p, *port); ++lines) {
        in_place::set(p.packets.StatusTag, "Hrd:");
        read_tnc_reply_into(p, port, kShortReply, *line);
        if (line->empty()) {
            // A lost port ends the burst: it can deliver no more.
            if (!port->is_open()) break;
            continue;
        }
        if (p.packets.KeepHeardLines) p.packets.HeardLines.push_back(*line);
        intake_line(p, *line, storage.packet);
        std::swap(line, last);
    }
    if (last->empty()) return;
    p.packets.LastLineRead = *last;
    // Only a connect notice that ends a burst opens the terminal.
    if (last->starts_with("*** CONN")) announce_connection(p, std::string(*last));
}

void intake_network_line(Program& p, std::string_view line) {
    LentStorage lent(p);
    IntakeStorage& storage = lent.get();
    storage.read.assign(line);
    p.packets.FromNetwork = true;
    intake_line(p, storage.read, storage.packet);
    p.packets.FromNetwork = false;
}

void show_status_text(Program& p, int column, std::string_view text) {
    // The map borders' flag is kept both by the keys and by the map.
    const bool borders = is_set(p.map.MapBordersShown);
    if (borders || is_set(p.settings.RawEcho) || is_set(p.selection.Hooked)) {
        return;
    }
    // A notice the operator must read stays until its time is up.
    if (p.core.HeldNoticeFor > 0 && row25_notice_held(p)) return;
    Display& screen = p.io.display;
    const std::string_view shown =
        text.substr(0, static_cast<std::size_t>(std::max(Display::kTextCols - column, 0)));
    if (column != 1) {
        // The cleared row and the text in one pass over the row.
        std::array<char, Display::kTextCols> row;
        row.fill(' ');
        const auto at = static_cast<std::size_t>(std::clamp(column - 1, 0, Display::kTextCols));
        std::copy_n(shown.begin(), std::min(shown.size(), row.size() - at),
                    row.begin() + static_cast<std::ptrdiff_t>(at));
        screen.locate(25, 1);
        screen.print(std::string_view(row.data(), row.size()), false);
        screen.locate(25, column + static_cast<int>(shown.size()));
        return;
    }
    screen.locate(25, column);
    screen.print(shown, false);
}

void answer_query(Program& p, float spread) {
    if (p.packets.FromNetwork) return;
    const float r = p.core.QueryRepeatFactor;
    const float now = p.io.clock.seconds();
    float d = std::floor(p.io.clock.random() * 60.0f * r) * spread + 10.0f;
    p.transmit.BeaconNextSend = std::min(p.transmit.BeaconNextSend, now + d);
    p.transmit.ReportNextSend = std::min(p.transmit.ReportNextSend, now + d);
    d = d + 5.0f;
    const int last_posit = std::min(p.tables.PositCount, kMaxPosits);
    for (int k = 1; k <= last_posit; ++k) {
        float& next = slot_of(p.tables.PositNextSend, k);
        if (next > now + d) next = std::min(next, now + d + static_cast<float>(k));
    }
    const int last_line = std::min(p.messaging.OutCount, kLastOutSlot);
    for (int line = 1; line <= last_line; ++line) {
        float& next = slot_of(p.messaging.OutNextSend, line);
        if (next > now + d) next = std::min(next, now + d + static_cast<float>(line) * 2.0f * r);
    }
}

void rewrite_object_line(MonitoredPacket& m) {
    // The object's key: its name padded to 9 and a blank.
    text::BlankRecord(m.key, 10).put(text::cols_view(m.line, m.c + 1, m.c + 9));
    const std::string_view object_key = m.key;
    const std::string_view header = text::cols_view(m.line, m.p + 1, m.c);  // ">" + path + ":"
    const std::string_view rest = text::mid_view(m.line, m.c + 10);
    // Built in the packet's spare storage, which then holds the old line.
    std::string& line = m.spare;
    line.assign(object_key);
    line += header;
    line += rest;
    line.append(80, ' ');
    m.line.swap(line);
    m.c = static_cast<int>(object_key.size() + header.size());
    // "<" + the sender's last three characters + ">", padded to 5.
    const std::string_view sender = m.sender();
    const std::string_view last3 =
        sender.substr(sender.size() - std::min<std::size_t>(3, sender.size()));
    std::array<char, 5> mark;
    mark.fill(' ');
    mark[0] = '<';
    last3.copy(mark.data() + 1, 3);
    mark[last3.size() + 1] = '>';
    text::put(m.line, m.c + 59, std::string_view(mark.data(), mark.size()));
    m.L = static_cast<int>(m.line.size());
    m.p = static_cast<int>(object_key.size());
    in_place::set(m.source9, object_key.substr(0, 9));
    m.is_object = true;
}
