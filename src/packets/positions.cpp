#include "packets/positions.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "base/text.h"
#include "editing/selection.h"
#include "map/plotting.h"
#include "packets/in_place.h"
#include "packets/position_text.h"
#include "sensors/weather.h"
#include "stations/tables.h"

namespace {

// After a position has been built: store it, and when the station has no
// beacon text yet let the position's comment be its beacon text.
// comment_start is the line column where the comment text begins.
void common_tail(Program& p, MonitoredPacket& m, std::string_view prefix, int comment_start) {
    // Views of the line, which nothing below changes.
    const std::string_view comment_text = text::mid_view(m.line, comment_start);
    // The comment text without its prefix, trailing blanks not counted.
    const std::string_view trimmed_text = text::rtrim_view(comment_text);
    const int comment_length =
        std::min(std::max(0, m.L - comment_start + 1), static_cast<int>(trimmed_text.size()));
    in_place::set(p.packets.StatusTag, "Pos:");
    int slot = find_posit(p, m.key);
    if (slot < 0) slot = add_posit(p, m.key);
    store_position(p, slot);
    refresh_weather_display(p, slot);

    if (m.latest_slot < 0) return;
    std::string& latest = slot_of(p.tables.LatestList, m.latest_slot);
    // The record without its trailing blanks, trimmed once for both tests.
    const std::string_view shown = text::rtrim_view(latest);
    // An object's comment never becomes the beacon text of the station that placed it.
    if (!m.is_object && shown.ends_with("NEW")) {
        m.candidate.assign(prefix);
        m.candidate += comment_text;
        m.comment_is_candidate = true;
        p.packets.WorkRecord.clear();
    }
    // The beacon text compared is the prefix and the comment, but only its
    // last comment_length characters count, and those are all the comment's.
    if (same_trimmed_beacon_text(shown, trimmed_text, comment_length)) {
        text::put(latest, 11, p.core.HeardTime);
    }
}

// A WorkRecord: the key, the heard time, a blank and the parts of the
// report, blank-padded or cut to its width, into out (keeping its storage).
void build_record(std::string& out, const Program& p, const MonitoredPacket& m,
                  std::initializer_list<std::string_view> report) {
    text::BlankRecord record(out, kWorkRecordWidth);
    record.put(m.key).put(p.core.HeardTime).put(" ");
    for (const std::string_view part : report) record.put(part);
}

int code(char ch) { return static_cast<unsigned char>(ch); }

}  // namespace

bool same_beacon_text(std::string_view record, std::string_view candidate, int n) {
    return same_trimmed_beacon_text(text::rtrim_view(record), text::rtrim_view(candidate), n);
}

bool same_trimmed_beacon_text(std::string_view shown, std::string_view trimmed, int n) {
    // The record's text from column 18 is empty when what is left of it ends before.
    if (trimmed.empty()) return shown.size() < 18;
    n = std::clamp(n, 0, static_cast<int>(trimmed.size()));
    const auto last = [](std::string_view s, int k) {
        const auto len = static_cast<std::size_t>(k);
        return len >= s.size() ? s : s.substr(s.size() - len);
    };
    return last(shown, n) == last(trimmed, n);
}

bool decode_timestamped(Program& p, MonitoredPacket& m) {
    if (m.info(8) != '/' || (m.info(17) != '/' && m.info(17) != '_')) return false;
    // info(1) is the report kind, then the report time, "/" and the PositionText.
    build_record(p.packets.WorkRecord, p, m, {text::mid_view(m.line, m.c + 1)});
    std::string prefix(text::cols_view(m.line, m.c + 1, m.c + 7));  // short: kept in place
    prefix += '/';
    const bool course_and_speed = m.info(31) == '/';
    common_tail(p, m, prefix, m.c + (course_and_speed ? 36 : 28));
    return true;
}

bool decode_plain(Program& p, MonitoredPacket& m) {
    const int b = text::instr(m.line, "!", 7);
    if (b == 0 || text::at(m.line, b + 9) != '/' || text::at(m.line, b + 5) != '.') return false;
    // Free text before the "!" makes the whole information field the comment.
    const int comment_start = b == m.c + 1 ? m.c + 21 : m.c + 1;
    // The report begins right after c: what comes before the "!" is no longer
    // part of the information field (a station still NEW is then treated as
    // sending a beacon, never a query).
    m.c = b - 1;
    build_record(p.packets.WorkRecord, p, m, {"!******/", text::mid_view(m.line, b + 1)});
    common_tail(p, m, "", comment_start);
    return true;
}

bool decode_grid(Program& p, MonitoredPacket& m) {
    if (m.info(1) != '[') return false;
    // A "]" right after the square digits ends a four-character locator.
    const bool four = m.info(6) == ']';
    const bool six = !four && m.info(8) == ']';
    if (!four && !six) return false;

    const float L1 = static_cast<float>(code(m.info(2))), L2 = static_cast<float>(code(m.info(3)));
    const float D1 = static_cast<float>(code(m.info(4))), D2 = static_cast<float>(code(m.info(5)));
    const float S1 = static_cast<float>(code(m.info(6))), S2 = static_cast<float>(code(m.info(7)));
    // The call spreads stations that report the same square over it.
    const float K1 = static_cast<float>(code(text::at(m.source9, 1)));
    const float K2 = static_cast<float>(code(text::at(m.source9, 2)));
    const float K3 = static_cast<float>(code(text::at(m.source9, 3)));
    const float K9 = static_cast<float>(code(text::at(m.source9, 9)));

    float lon = 1480.0f - 20.0f * L1 - (2.0f * D1 - 96.0f);
    float lat = 10.0f * L2 - 740.0f + (D2 - 48.0f);
    std::string comment_text;
    if (six) {
        lon = lon - (5.0f * S1 - 485.0f) / 60.0f - 0.02f;
        lat = lat + (S2 - 97.0f) * 2.5f / 60.0f + 0.01f;
        lon = lon - (K3 + K9 - 110.0f) / 1200.0f;
        lat = lat + (K2 + K1 - 110.0f) / 2400.0f;
        comment_text = "?Grid SQ rept (not shown below 8 mi)";
        p.packets.GridRange = 8;
    } else {
        lon = lon - 0.5f - (K3 + K9 - 96.0f) / 32.0f;
        lat = lat + (K2 + K1 - 110.0f) / 96.0f;
        comment_text = "Grid SQ rept (not shown below 128 mi)";
        p.packets.GridRange = 128;
    }

    const PositionTexts where = position_to_text(lat, lon);
    std::string position = "/" + where.latitude + "/" + where.longitude;
    if (six) {
        text::put(position, 8, " ");  // the last minute digits are not known
        text::put(position, 18, " ");
    } else {
        text::put(position, 6, "   ");  // nor the decimals of a four-character square
        text::put(position, 16, "   ");
    }
    build_record(p.packets.WorkRecord, p, m, {"!******", position, comment_text});
    common_tail(p, m, "", m.c + (six ? 9 : 7));
    return true;
}

void store_position(Program& p, int slot) {
    if (slot < 0 || slot > kMaxPosits + 1) return;
    const bool fine = is_set(p.settings.FinePositionFilter);
    const float threshold = fine ? 0.005f : 0.04f;
    const std::string& work = p.packets.WorkRecord;
    std::string& stored = slot_of(p.tables.PositList, slot);

    bool moved = false;
    const char symbol = text::at(work, 44);
    if (fine && (symbol == '_' || symbol == '\\')) moved = true;  // weather and DF: always kept
    // The same text reads as the same number: only a changed one is read.
    const auto differs = [&](int from, int to) {
        const std::string_view now = text::cols_view(work, from, to);
        const std::string_view was = text::cols_view(stored, from, to);
        return now != was && std::fabs(text::val(now) - text::val(was)) > threshold;
    };
    if (!moved) moved = differs(26, 32) || differs(35, 42);
    if (moved && slot == p.tables.AlarmSlot) p.tables.AlarmActive = kTrue;
    // A record built here has the width already: a plain copy then.
    if (work.size() == static_cast<std::size_t>(kPositWidth)) {
        in_place::set(stored, work);
    } else {
        text::pad_into(stored, work, kPositWidth);
    }
    if (moved) track_append(p, stored);
    if (p.core.ScreenName == "MAP") {
        plot_station(p, slot);
        auto_track(p, slot);
    }
}
