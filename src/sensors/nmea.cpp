#include "sensors/nmea.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text.h"
#include "core/tnc_reply.h"
#include "core/wait.h"
#include "packets/positions.h"
#include "stations/tables.h"

namespace nmea {

namespace {

constexpr std::size_t kLongestBody = 100;  // NMEA allows 80; some receivers send a little more
constexpr float kVtgWindow = 3.0f;         // a VTG amends a fix at most this long after it

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

bool all_digits(std::string_view s) {
    for (const char ch : s) {
        if (!is_digit(ch)) return false;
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
    int degrees = 0;
    for (std::size_t k = 0; k < degree_digits; ++k) degrees = degrees * 10 + (s[k] - '0');
    const int whole_minutes = (s[degree_digits] - '0') * 10 + (s[degree_digits + 1] - '0');
    if (whole_minutes >= 60) return false;
    // Below 59 minutes the value read can never round up to 60; at 59 it can,
    // and only the value read tells, as it does for exactly 0 at the limit.
    if (whole_minutes == 59 || degrees == max_degrees) {
        const float minutes = text::val(s.substr(degree_digits));
        if (minutes >= 60.0f) return false;
        return degrees < max_degrees || (degrees == max_degrees && minutes == 0.0f);
    }
    return degrees < max_degrees;
}

// Whether the leading number of an all-digit coordinate reads as 0: a digit
// other than "0" among the first eight makes it at least 0.001.
bool reads_as_zero(std::string_view coordinate) {
    for (const char ch : coordinate.substr(0, 8)) {
        if (ch >= '1' && ch <= '9') return false;
    }
    return text::val(coordinate) == 0.0f;
}

// A field cut or padded with "0" to a width, never reaching into the next field.
char* put_fit(char* out, std::string_view field, std::size_t width) {
    const std::string_view kept = field.substr(0, width);
    out = std::copy(kept.begin(), kept.end(), out);
    return std::fill_n(out, width - kept.size(), '0');
}

// "/DDMM.mmH/DDDMM.mmH", always 19 characters: held here, not on the heap.
struct PositionText {
    std::array<char, 19> chars{};
    std::string_view view() const { return {chars.data(), chars.size()}; }
};

// The three digits of a course or speed field; false when it is not a number.
bool three_into(std::string& out, std::string_view field) {
    if (field.empty()) {
        out += "000";
        return true;
    }
    const std::size_t point = field.find('.');
    const std::string_view whole = field.substr(0, point);
    if (!all_digits(whole) ||
        (point != std::string_view::npos && !all_digits(field.substr(point + 1))))
        return false;
    const std::string_view last =
        whole.substr(whole.size() - std::min<std::size_t>(whole.size(), 3));
    out.append(3 - last.size(), '0');
    out += last;
    return true;
}

// "ccc/sss" from a course and a speed field, or `bad` when either is not a number.
std::string course_speed_of(std::string_view course, std::string_view speed, bool missing,
                            std::string_view bad) {
    std::string out;
    if (!missing && three_into(out, course)) {
        out += '/';
        if (three_into(out, speed)) return out;
    }
    return std::string(bad);
}

bool position_into(PositionText& out, std::string_view lat, std::string_view ns,
                   std::string_view lon, std::string_view ew) {
    if (ns != "N" && ns != "S") return false;
    if (ew != "E" && ew != "W") return false;
    if (!coordinate(lat, 2, 90) || !coordinate(lon, 3, 180)) return false;
    // A receiver without a fix may still fill the fields with zeros.
    if (reads_as_zero(lat) && reads_as_zero(lon)) return false;
    char* o = out.chars.data();
    *o++ = '/';
    o = put_fit(o, lat, 7);
    *o++ = ns[0];
    *o++ = '/';
    o = put_fit(o, lon, 8);
    *o = ew[0];
    return true;
}

// One pass over the body: every character checked (printable, no "$"),
// summed, and at each comma a field ended; false when a character is not
// allowed or there are more fields than a sentence holds.
bool scan_body(std::string_view body, Sentence& out, unsigned& sum) {
    std::size_t from = 0;
    auto end_field = [&](std::size_t comma) {
        if (out.count == Sentence::kMostFields) return false;
        out.fields[out.count++] = body.substr(from, comma - from);
        from = comma + 1;
        return true;
    };
#if defined(__SSE2__)
    // Sixteen characters at a time; the last few are copied out so that
    // nothing past the body is read, and their blanks count for nothing.
    const __m128i below = _mm_set1_epi8(' ' - 1), above = _mm_set1_epi8('~');
    const __m128i dollar = _mm_set1_epi8('$'), comma = _mm_set1_epi8(',');
    __m128i sums = _mm_setzero_si128();
    const std::size_t n = body.size();
    for (std::size_t at = 0; at < n; at += 16) {
        __m128i v;
        unsigned in_body = 0xFFFF;
        if (n - at >= 16) {
            v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(body.data() + at));
        } else {
            alignas(16) char rest[16] = {};
            std::memcpy(rest, body.data() + at, n - at);
            v = _mm_load_si128(reinterpret_cast<const __m128i*>(rest));
            in_body = (1u << (n - at)) - 1;
        }
        // Signed bytes: anything from 0x80 up is below a blank, as for a char.
        const __m128i bad =
            _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi8(below, v), _mm_cmpgt_epi8(v, above)),
                         _mm_cmpeq_epi8(v, dollar));
        if (static_cast<unsigned>(_mm_movemask_epi8(bad)) & in_body) return false;
        sums = _mm_xor_si128(sums, v);
        unsigned commas =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma))) & in_body;
        while (commas != 0) {
            if (!end_field(at + static_cast<std::size_t>(__builtin_ctz(commas)))) return false;
            commas &= commas - 1;
        }
    }
    sums = _mm_xor_si128(sums, _mm_srli_si128(sums, 8));
    sums = _mm_xor_si128(sums, _mm_srli_si128(sums, 4));
    sums = _mm_xor_si128(sums, _mm_srli_si128(sums, 2));
    sums = _mm_xor_si128(sums, _mm_srli_si128(sums, 1));
    sum = static_cast<unsigned>(_mm_cvtsi128_si32(sums)) & 0xFF;
#else
    sum = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char ch = body[i];
        if (ch < ' ' || ch > '~' || ch == '$') return false;
        sum ^= static_cast<unsigned char>(ch);
        if (ch == ',' && !end_field(i)) return false;
    }
#endif
    if (out.count == Sentence::kMostFields) return false;
    out.fields[out.count++] = body.substr(from);
    return true;
}

}  // namespace

std::string checksum_of(std::string_view body) {
    unsigned sum = 0;
    for (const char ch : body) sum ^= static_cast<unsigned char>(ch);
    static constexpr char kHex[] = "0123456789ABCDEF";
    return {kHex[(sum >> 4) & 15], kHex[sum & 15]};
}

bool parse_sentence(std::string_view line, int column, Sentence& out) {
    out.talker = out.type = {};
    out.count = 0;
    out.has_checksum = false;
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
    unsigned sum = 0;
    if (!scan_body(body, out, sum)) return false;
    if (star != std::string_view::npos) {
        if (s.size() < star + 3) return false;
        const int high = hex_value(s[star + 1]), low = hex_value(s[star + 2]);
        if (high < 0 || low < 0) return false;
        if (static_cast<unsigned>(high) != (sum >> 4) || static_cast<unsigned>(low) != (sum & 15))
            return false;
        out.has_checksum = true;
    }
    const std::string_view address = out.fields[0];
    if (address.size() != 5) return false;
    for (const char ch : address) {
        if (!(ch >= 'A' && ch <= 'Z') && !is_digit(ch)) return false;
    }
    out.talker = address.substr(0, 2);
    out.type = address.substr(2, 3);
    return true;
}

std::string three_of(std::string_view field) {
    std::string out;
    return three_into(out, field) ? out : std::string();
}

std::string position_text(std::string_view lat, std::string_view ns, std::string_view lon,
                          std::string_view ew) {
    PositionText out;
    return position_into(out, lat, ns, lon, ew) ? std::string(out.view()) : std::string();
}

std::string time_stamp(const Program& p, std::string_view utc_time) {
    if (utc_time.size() < 4 || !all_digits(utc_time.substr(0, 4))) return p.core.TimeStampText;
    std::string out = "z";
    const std::string_view heard_day = std::string_view(p.core.HeardTime).substr(0, 2);
    const float offset = p.settings.UtcOffset;
    if (offset != 0 && text::val(utc_time.substr(0, 2)) + offset < 0) {
        std::string day = text::zero_pad(static_cast<long>(text::val(heard_day)) + 1, 2);
        if (day == "32") day = "01";
        out += day;
    } else {
        out += heard_day;
    }
    out += utc_time.substr(0, 4);
    return out;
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
    const std::string_view call = text::rtrim_view(key.substr(0, 9));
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

// The PositList record of a fix, written into `out` (which none of the parts
// may view): the key in 10 columns, the heard time, the stamp, the position,
// the symbol, course and speed, and the notes, cut or padded to the width.
void record_into(std::string& out, const Program& p, std::string_view key, std::string_view stamp,
                 std::string_view position, char symbol, std::string_view course_speed,
                 std::initializer_list<std::string_view> notes) {
    text::BlankRecord record(out, static_cast<std::size_t>(kPositWidth));
    record.put(key.substr(0, 10))
        .skip_to(10)
        .put(p.core.HeardTime)
        .put(" ")
        .put(stamp)
        .put(position)
        .put(std::string_view(&symbol, 1))
        .put(course_speed);
    for (const std::string_view note : notes) record.put(note);
}

int slot_for(Program& p, const std::string& key) {
    const int slot = find_posit(p, key);
    return slot >= 0 ? slot : add_posit(p, key);
}

// The fix waits for a VTG; its record is then written into PendingRecord.
std::string& make_pending(Program& p, const std::string& key) {
    slot_for(p, key);
    p.sensors.PendingKey = key;
    p.core.PendingFixTime = p.io.clock.seconds();
    // A fix made at the stroke of midnight must still count as pending.
    if (p.core.PendingFixTime == 0) p.core.PendingFixTime = 0.001f;
    return p.sensors.PendingRecord;
}

// The sentence's fields view the line, which storing a fix leaves as it is.
bool decode_gga(Program& p, const Sentence& s, const std::string& key) {
    if (p.core.PendingFixTime != 0) commit_pending_fix(p);
    PositionText position;
    if (!position_into(position, s.field(2), s.field(3), s.field(4), s.field(5))) return false;
    std::string_view note = "/Last gps fix";
    if (s.has_field(6)) {
        const std::string_view quality = s.field(6);
        // 0: no fix; 8: the receiver's simulation mode, which is no fix either.
        if (quality.empty() || quality == "0" || quality == "8") return false;
        if (quality[0] == '1') note = "/GGA FIX";
    }
    bool altitude = false;
    if (!s.has_field(8)) {
        // Only time and position, as some trackers send.
        note = "/PACCOMM GGA report";
    } else if (!s.field(9).empty()) {
        altitude = true;
    }
    const char symbol = station_symbol(p, key);
    if (symbol != '\'') altitude = false;
    const std::string stamp = time_stamp(p, s.field(1));
    std::string& record = make_pending(p, key);
    if (altitude) {
        record_into(record, p, key, stamp, position.view(), symbol, "GGA/NUL",
                    {"'", s.field(9).substr(0, 8), " Altitude", note});
    } else {
        record_into(record, p, key, stamp, position.view(), symbol, "GGA/NUL", {note});
    }
    return true;
}

bool decode_gll(Program& p, const Sentence& s, const std::string& key) {
    if (p.core.PendingFixTime != 0) commit_pending_fix(p);
    PositionText position;
    if (!position_into(position, s.field(1), s.field(2), s.field(3), s.field(4))) return false;
    // Field 6 is the status (only A is a fix; older receivers leave it out)
    // and field 7 the mode, where N (and V from some receivers) mean no fix.
    const std::string_view status = s.field(6), mode = s.field(7);
    if (!status.empty() && status != "A") return false;
    if (mode == "N" || mode == "V") return false;
    std::string_view note = "/Last NMEA fix";
    if (s.talker == "LC") {
        note = "/Last LORAN fix";
        p.packets.StatusTag = "LOR:";
    }
    const char symbol = station_symbol(p, key);
    std::string& record = make_pending(p, key);
    record_into(record, p, key, p.core.TimeStampText, position.view(), symbol, "GLL/NUL", {note});
    return true;
}

bool decode_rmc(Program& p, const Sentence& s, const std::string& key) {
    const std::string_view status = s.field(2);
    if (status != "A" || s.field(12) == "N") return false;
    PositionText position;
    if (!position_into(position, s.field(3), s.field(4), s.field(5), s.field(6))) return false;
    // An RMC carries everything a GGA of the same moment would: a fix of this
    // station still waiting is replaced, one of another station is stored first.
    if (p.core.PendingFixTime != 0) {
        if (p.sensors.PendingKey.compare(0, 9, key, 0, 9) == 0) {
            p.core.PendingFixTime = 0;
        } else {
            commit_pending_fix(p);
        }
    }
    const std::string course_speed =
        course_speed_of(s.field(8), s.field(7), !s.has_field(8), "BAD/DAT");
    const int slot = slot_for(p, key);
    const std::string stamp = time_stamp(p, s.field(1));
    record_into(p.packets.WorkRecord, p, key, stamp, position.view(), station_symbol(p, key),
                course_speed, {"/RMC Fix"});
    store_position(p, slot);
    return true;
}

// The pending fix stored at the PositList slot of its key.
void store_pending_fix(Program& p, int slot) {
    p.core.PendingFixTime = 0;
    p.packets.WorkRecord = p.sensors.PendingRecord;
    store_position(p, slot);
}

// A VTG amends the pending fix of this key with course and speed.
void amend(Program& p, const Sentence& s, const std::string& key) {
    if (p.core.PendingFixTime == 0) return;
    // The pending key matches this one in the 9 columns a search compares,
    // so the slot found here is the one the pending fix is stored at.
    const int slot = find_posit(p, key);
    if (slot < 0) return;
    if (seconds_since(p, p.core.PendingFixTime) > kVtgWindow) return;
    if (p.sensors.PendingKey.compare(0, 9, key, 0, 9) != 0) return;
    // Mode N: the receiver has no course or speed to give.
    if (s.field(9) == "N") return;
    text::put(p.sensors.PendingRecord, 45,
              course_speed_of(s.field(1), s.field(5), !s.has_field(5), "VTG/ERR"));
    store_pending_fix(p, slot);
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
        const PendingText& pending = p.core.TncPending;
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
        amend(p, s, key);
        out.final = got_fix;
    }
    return out;
}

}  // namespace nmea

void commit_pending_fix(Program& p) {
    if (p.core.PendingFixTime == 0) return;
    const std::string& key = p.sensors.PendingKey;
    int slot = find_posit(p, key);
    if (slot < 0) slot = add_posit(p, key);
    nmea::store_pending_fix(p, slot);
}

void amend_with_vtg(Program& p, std::string_view line, int c, const std::string& key) {
    nmea::Sentence s;
    if (!nmea::parse_sentence(line, c + 1, s) || s.type != "VTG") return;
    nmea::amend(p, s, key);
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

void nmea_from_tnc_port(Program& p, const std::string& line) {
    const std::string own_key = text::left(p.tables.PositList[0], 10);
    if (nmea::decode_sentence(p, line, 0, own_key).fix) p.settings.OwnPositionUnset = kFalse;
    p.packets.StatusTag = "SPM:";
}
