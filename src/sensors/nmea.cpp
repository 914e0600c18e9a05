#include "sensors/nmea.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/text.h"
#include "core/tnc_reply.h"
#include "core/wait.h"
#include "packets/positions.h"
#include "stations/tables.h"

namespace nmea {

namespace {

constexpr std::size_t kLongestBody = 100;  // NMEA allows 80; some receivers send a little more
constexpr std::size_t kMostFields = 40;
constexpr float kVtgWindow = 3.0f;  // a VTG amends a fix at most this long after it

bool all_digits(std::string_view s) {
    for (const char ch : s) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    }
    return true;
}

int hex_value(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

// "DDMM.mmm" (degree_digits 2) or "DDDMM.mmm" (3), at most `max_degrees`.
bool coordinate(std::string_view s, std::size_t degree_digits, int max_degrees) {
    const std::size_t point = degree_digits + 2;
    if (s.size() <= point || s[point] != '.') return false;
    if (!all_digits(s.substr(0, point)) || !all_digits(s.substr(point + 1))) return false;
    const int degrees = static_cast<int>(text::val(s.substr(0, degree_digits)));
    const float minutes = text::val(s.substr(degree_digits));
    if (minutes >= 60.0f) return false;
    return degrees < max_degrees || (degrees == max_degrees && minutes == 0.0f);
}

// A field cut or padded with "0" to a width, never reaching into the next field.
std::string fit(std::string_view field, int width) {
    std::string s(text::left(field, width));
    while (static_cast<int>(s.size()) < width) s += '0';
    return s;
}

}  // namespace

const std::string& Sentence::field(std::size_t k) const {
    static const std::string kEmpty;
    return k < fields.size() ? fields[k] : kEmpty;
}

std::string checksum_of(std::string_view body) {
    unsigned sum = 0;
    for (const char ch : body) sum ^= static_cast<unsigned char>(ch);
    static constexpr char kHex[] = "0123456789ABCDEF";
    return {kHex[(sum >> 4) & 15], kHex[sum & 15]};
}

bool parse_sentence(std::string_view line, int column, Sentence& out) {
    out = Sentence{};
    if (column < 1 || static_cast<std::size_t>(column) > line.size()) return false;
    std::string_view s = line.substr(static_cast<std::size_t>(column - 1));
    if (s.empty() || s[0] != '$') return false;
    s.remove_prefix(1);
    const std::size_t star = s.find('*');
    std::string_view body = s.substr(0, star);
    if (star == std::string_view::npos) {
        // The line's own ending and trailing blanks are no part of the last field.
        while (!body.empty() && (body.back() == '\r' || body.back() == '\n' || body.back() == ' '))
            body.remove_suffix(1);
    }
    if (body.size() > kLongestBody) return false;
    for (const char ch : body) {
        if (ch < ' ' || ch > '~' || ch == '$') return false;
    }
    if (star != std::string_view::npos) {
        if (s.size() < star + 3) return false;
        const int high = hex_value(s[star + 1]), low = hex_value(s[star + 2]);
        if (high < 0 || low < 0) return false;
        const std::string sum = checksum_of(body);
        if (hex_value(sum[0]) != high || hex_value(sum[1]) != low) return false;
        out.has_checksum = true;
    }
    std::size_t from = 0;
    out.fields.reserve(24);  // one allocation for the usual sentences
    for (;;) {
        const std::size_t comma = body.find(',', from);
        out.fields.emplace_back(
            body.substr(from, comma == std::string_view::npos ? comma : comma - from));
        if (out.fields.size() > kMostFields) return false;
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    const std::string& address = out.fields[0];
    if (address.size() != 5) return false;
    for (const char ch : address) {
        if (!std::isupper(static_cast<unsigned char>(ch)) &&
            !std::isdigit(static_cast<unsigned char>(ch)))
            return false;
    }
    out.talker = address.substr(0, 2);
    out.type = address.substr(2, 3);
    return true;
}

std::string three_of(std::string_view field) {
    if (field.empty()) return "000";
    const std::size_t point = field.find('.');
    const std::string_view whole = field.substr(0, point);
    if (!all_digits(whole) ||
        (point != std::string_view::npos && !all_digits(field.substr(point + 1))))
        return "";
    if (whole.empty()) return "000";
    return text::three_digits(text::right(whole, 3));
}

std::string position_text(std::string_view lat, std::string_view ns, std::string_view lon,
                          std::string_view ew) {
    if (ns != "N" && ns != "S") return "";
    if (ew != "E" && ew != "W") return "";
    if (!coordinate(lat, 2, 90) || !coordinate(lon, 3, 180)) return "";
    // A receiver without a fix may still fill the fields with zeros.
    if (text::val(lat) == 0.0f && text::val(lon) == 0.0f) return "";
    return "/" + fit(lat, 7) + std::string(ns) + "/" + fit(lon, 8) + std::string(ew);
}

std::string time_stamp(const Program& p, std::string_view utc_time) {
    if (utc_time.size() < 4 || !all_digits(utc_time.substr(0, 4))) return p.core.TimeStampText;
    std::string day = text::left(p.core.HeardTime, 2);
    const float offset = p.settings.UtcOffset;
    if (offset != 0 && text::val(utc_time.substr(0, 2)) + offset < 0) {
        day = text::zero_pad(static_cast<long>(text::val(day)) + 1, 2);
        if (day == "32") day = "01";
    }
    return "z" + day + std::string(utc_time.substr(0, 4));
}

char station_symbol(const Program& p, std::string_view key) {
    const int slot = find_latest(p, key);
    if (slot >= 0) {
        const std::string& beacon = p.tables.LatestList[static_cast<std::size_t>(slot)];
        const char chosen = text::at(beacon, 19);
        if (text::at(beacon, 18) == '{' && text::at(beacon, 20) == '}' && chosen > ' ' &&
            chosen <= '~')
            return chosen;
    }
    const std::string call = text::rtrim(text::left(key, 9));
    switch (call.empty() ? ' ' : call.back()) {
        case '7':
            return '\'';
        case '8':
            return '~';
        case '9':
            return '>';
        default:
            return 'o';
    }
}

namespace {

std::string record_of(const Program& p, const std::string& key, const std::string& stamp,
                      const std::string& position, char symbol, const std::string& course_speed,
                      const std::string& notes) {
    return text::pad(text::pad(key, 10) + p.core.HeardTime + " " + stamp + position +
                         std::string(1, symbol) + course_speed + notes,
                     kPositWidth);
}

int slot_for(Program& p, const std::string& key) {
    const int slot = find_posit(p, key);
    return slot >= 0 ? slot : add_posit(p, key);
}

void make_pending(Program& p, const std::string& key, const std::string& record) {
    slot_for(p, key);
    p.sensors.PendingKey = key;
    p.sensors.PendingRecord = record;
    p.core.PendingFixTime = p.io.clock.seconds();
    // A fix made at the stroke of midnight must still count as pending.
    if (p.core.PendingFixTime == 0) p.core.PendingFixTime = 0.001f;
}

bool decode_gga(Program& p, const Sentence& s, const std::string& key) {
    if (p.core.PendingFixTime != 0) commit_pending_fix(p);
    const std::string position = position_text(s.field(2), s.field(3), s.field(4), s.field(5));
    if (position.empty()) return false;
    std::string note = "/Last gps fix", altitude;
    if (s.has_field(6)) {
        const std::string& quality = s.field(6);
        if (quality.empty() || quality == "0") return false;
        if (quality[0] == '1') note = "/GGA FIX";
    }
    if (!s.has_field(8)) {
        // Only time and position, as some trackers send.
        note = "/PACCOMM GGA report";
    } else if (!s.field(9).empty()) {
        altitude = "'" + text::left(s.field(9), 8) + " Altitude";
    }
    const char symbol = station_symbol(p, key);
    if (symbol != '\'') altitude.clear();
    make_pending(
        p, key,
        record_of(p, key, time_stamp(p, s.field(1)), position, symbol, "GGA/NUL", altitude + note));
    return true;
}

bool decode_gll(Program& p, const Sentence& s, const std::string& key) {
    if (p.core.PendingFixTime != 0) commit_pending_fix(p);
    const std::string position = position_text(s.field(1), s.field(2), s.field(3), s.field(4));
    if (position.empty()) return false;
    if (s.field(6) == "V" || s.field(7) == "N") return false;
    std::string note = "/Last NMEA fix";
    if (s.talker == "LC") {
        note = "/Last LORAN fix";
        p.packets.StatusTag = "LOR:";
    }
    make_pending(
        p, key,
        record_of(p, key, p.core.TimeStampText, position, station_symbol(p, key), "GLL/NUL", note));
    return true;
}

bool decode_rmc(Program& p, const Sentence& s, const std::string& key) {
    const std::string& status = s.field(2);
    if (status != "A" || s.field(12) == "N") return false;
    const std::string position = position_text(s.field(3), s.field(4), s.field(5), s.field(6));
    if (position.empty()) return false;
    // An RMC carries everything a GGA of the same moment would: a fix of this
    // station still waiting is replaced, one of another station is stored first.
    if (p.core.PendingFixTime != 0) {
        if (p.sensors.PendingKey.compare(0, 9, key, 0, 9) == 0) {
            p.core.PendingFixTime = 0;
        } else {
            commit_pending_fix(p);
        }
    }
    const std::string speed = three_of(s.field(7)), course = three_of(s.field(8));
    const bool missing = !s.has_field(8) || speed.empty() || course.empty();
    const std::string course_speed = missing ? "BAD/DAT" : course + "/" + speed;
    const int slot = slot_for(p, key);
    p.packets.WorkRecord = record_of(p, key, time_stamp(p, s.field(1)), position,
                                     station_symbol(p, key), course_speed, "/RMC Fix");
    store_position(p, slot);
    return true;
}

// The pause after a GGA or GLL fix, which lets the sentence that follows
// (a VTG with course and speed) arrive; it ends as soon as that is there.
void await_next_sentence(Program& p, const NextSentence& next) {
    constexpr float kPause = 0.2f;
    if (next.port) {
        wait_for_port(p, *next.port, kPause, next.arrived);
        return;
    }
    SerialPort* tnc = tnc_port(p);
    if (!tnc || !tnc->is_open()) {
        wait_seconds(p, kPause);
        return;
    }
    wait_for_port(p, *tnc, kPause, [&p, tnc] {
        const std::string& pending = p.core.TncPending;
        return tnc->bytes_waiting() > 0 || std::any_of(pending.begin(), pending.end(), [](char ch) {
                   return static_cast<unsigned char>(ch) >= ' ';
               });
    });
}

}  // namespace

Outcome decode_sentence(Program& p, std::string_view line, int c, const std::string& key,
                        bool got_fix, const NextSentence& next) {
    Outcome out;
    Sentence s;
    if (!parse_sentence(line, c + 1, s)) return out;
    p.packets.CurrentKey = key;
    if (s.type == "GGA" || s.type == "GLL") {
        out.fix = s.type == "GGA" ? decode_gga(p, s, key) : decode_gll(p, s, key);
        out.no_fix = !out.fix;
        if (out.fix) await_next_sentence(p, next);
    } else if (s.type == "RMC") {
        out.fix = out.final = decode_rmc(p, s, key);
        out.no_fix = !out.fix;
    } else if (s.type == "VTG") {
        amend_with_vtg(p, line, c, key);
        out.final = got_fix;
    }
    return out;
}

}  // namespace nmea

void commit_pending_fix(Program& p) {
    if (p.core.PendingFixTime == 0) return;
    p.core.PendingFixTime = 0;
    const std::string& key = p.sensors.PendingKey;
    int slot = find_posit(p, key);
    if (slot < 0) slot = add_posit(p, key);
    p.packets.WorkRecord = p.sensors.PendingRecord;
    store_position(p, slot);
}

void amend_with_vtg(Program& p, std::string_view line, int c, const std::string& key) {
    nmea::Sentence s;
    if (!nmea::parse_sentence(line, c + 1, s) || s.type != "VTG") return;
    if (find_posit(p, key) < 0 || p.core.PendingFixTime == 0) return;
    if (seconds_since(p, p.core.PendingFixTime) > nmea::kVtgWindow) return;
    if (p.sensors.PendingKey.compare(0, 9, key, 0, 9) != 0) return;
    const std::string course = nmea::three_of(s.field(1)), speed = nmea::three_of(s.field(5));
    const bool missing = !s.has_field(5) || course.empty() || speed.empty();
    text::put(p.sensors.PendingRecord, 45, missing ? "VTG/ERR" : course + "/" + speed);
    commit_pending_fix(p);
}

void complete_gga_body(Program&, std::string& line, int c, char& data_type) {
    if (data_type == '$') return;
    int e = 0;
    const int k = text::instr(line, ",", c + 7);
    if (k > c + 6 && k < c + 11) e = k - (c + 7);
    const int m = text::instr(line, ",", c + 12);
    if (m == 0 || m > c + 17 + e) return;
    const std::string ns = text::cols(line, m, m + 2);
    if (ns != ",N," && ns != ",S,") return;
    const int o = text::instr(line, ",", m + 8);
    if (o == 0 || o > c + 30 + e) return;
    const std::string ew = text::cols(line, o, o + 2);
    if (ew != ",W," && ew != ",E,") return;
    data_type = '$';
    line = text::left(line, c) + "$GPGGA," + text::mid(line, c + 1);
}
