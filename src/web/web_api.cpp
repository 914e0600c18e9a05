/*
 * Turns the program's tables, queues, settings and maps into JSON text, one function per subject,
 * for a page in a browser. Each public function reads the state afresh, builds a json value and
 * ends in dump. Record text is cut by its fixed columns first and then made Unicode by shown. The
 * program counts west longitude as positive, so longitudes change sign on the way out. Loops are
 * bounded both by the table's own count and by its capacity.
 */
#include "web/web_api.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

#include "base/text.h"
#include "links/port_devices.h"
#include "map/plotting.h"
#include "map/symbols.h"
#include "messaging/outgoing.h"
#include "packets/position_text.h"
#include "stations/tables.h"

namespace {

using nlohmann::json;

// The station's bytes as the screen shows them: the PC character set made
// Unicode, so that every byte from the air reaches the page as some character.
std::string shown(std::string_view s) {
    // Output can be longer than input, one byte becoming up to three, so columns must be cut from
    // the raw record before this is called, as field does. Cutting afterwards would miscount
    // columns and could split a character.
    std::string out;
    out.reserve(s.size());
    for (const char ch : s) {
        const auto u = static_cast<unsigned char>(ch);
        if (u >= 32 && u < 127) {
            out += ch;
            continue;
        }
        // Control bytes and DEL become the replacement character, so no raw control code reaches
        // the page. Bytes from 128 up go through the PC character table.
        char32_t c = u < 32 || u == 127 ? U'\uFFFD' : Display::pc_to_unicode(u);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes cover code points up to U+FFFF. U+2591, for example, gives E2 96 91: the
            // top four bits, then six, then six.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string field(std::string_view record, int from, int to) {
    return shown(text::trim(text::cols(record, from, to)));
}

// Some strings are put into the json without shown. With the replace handler a byte that is not
// valid UTF-8 becomes a replacement character, where the library's default would throw.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// A numeric field of a record; "" or "%" (no figure) is null.
json number_field(std::string_view record, int from, int to) {
    const std::string t = text::trim(text::cols(record, from, to));
    if (t.empty() || t.find('%') != std::string::npos) return nullptr;
    // Digits and points only: a sign, a letter or a blank inside the field also gives null, so the
    // page gets either a number or nothing.
    for (const char ch : t) {
        if ((ch < '0' || ch > '9') && ch != '.') return nullptr;
    }
    return text::val(t);
}

// The first test that fits decides, so the order matters. A killed object is "killed" and not
// "object", and a weather or DF symbol wins over figures in columns 45-51 that would otherwise
// read as course and speed.
const char* kind_of(const std::string& record) {
    if (text::cols(record, 34, 34) == "_") return "killed";
    const std::string report = text::cols(record, 18, 18);
    if (report == "+" || report == "*") return "object";
    // A record too short to reach column 44 yields an empty string, whose first character must not
    // be used; it counts as a blank symbol.
    const char sym = text::cols(record, 44, 44).empty() ? ' ' : text::cols(record, 44, 44)[0];
    if (sym == '_' || sym == 'W') return "weather";
    if (sym == '\\') return "df";
    // A moving station's report holds course "/" speed in columns 45-51.
    auto figure = [&](int from, int to) {
        // Blanks, points and "%" pass as figures as long as the field is not all blank. So
        // "%%%/%%%" still makes a station mobile, and number_field then reports its course and
        // speed as null.
        const std::string f = text::cols(record, from, to);
        return f.size() == 3 && f.find_first_not_of("0123456789%. ") == std::string::npos &&
               !text::trim(f).empty();
    };
    if (text::cols(record, 48, 48) == "/" && figure(45, 47) && figure(49, 51)) return "mobile";
    return "fixed";
}

json position_of(const std::string& record) {
    const GeoPosition g = text_to_position(record);
    json j;
    j["lat"] = g.latitude;
    j["lon"] = -g.longitude;  // east positive, as maps in a browser count
    return j;
}

// Source, destination and path as heard, without the ":" that ends them.
std::string header_of(std::string_view header) {
    // Trailing blanks go first, otherwise the padding would hide the ":" from the test on the last
    // character.
    std::string h = text::rtrim(header);
    if (!h.empty() && h.back() == ':') h.pop_back();
    return shown(h);
}

// Gives -1 when the station has no LatestList record, and the page receives that -1 as it is.
int latest_slot_of(const Program& p, const std::string& record) {
    return find_latest(p, text::left(record, 9));
}

}  // namespace

// Slot 0 is the own station, and slot numbers are passed on because positions_json refers to them
// in latest_slot. Blank records are skipped, so a station's place in the list need not equal its
// slot.
std::string stations_json(const Program& p) {
    const StationTables& t = p.tables;
    json list = json::array();
    for (int s = 0; s <= t.LatestCount && s < kMaxLatest + 2; ++s) {
        const std::string& rec = slot_of(t.LatestList, s);
        if (text::trim(rec).empty()) continue;
        json hours = json::array();
        // At most 24 columns, from HourColumn downwards: 30 gives columns 30 to 7, while 5 gives 5
        // to 1. Column 0 is not read.
        for (int h = t.HourColumn; h >= 1 && h > t.HourColumn - 24; --h) {
            // The list loop may reach slot kMaxLatest + 1, one beyond the last slot counted by the
            // hour; such a record gets an empty hours array.
            if (s > kMaxLatest) break;
            hours.push_back({{"hour", t.HourlyCounts[static_cast<std::size_t>(h)][0]},
                             {"count", t.HourlyCounts[static_cast<std::size_t>(h)]
                                                     [static_cast<std::size_t>(s)]}});
        }
        // -1 when the station has been heard but has no position record.
        const int posit = find_posit(p, text::left(rec, 9));
        list.push_back({{"slot", s},
                        {"own", s == 0},
                        {"call", field(rec, 1, 9)},
                        {"heard", field(rec, 11, 16)},
                        {"text", shown(text::rtrim(text::mid(rec, 18)))},
                        {"header", header_of(slot_of(t.LatestHeaders, s))},
                        {"hours", hours},
                        {"position_slot", posit}});
    }
    return dump({{"stations", list}, {"heard_time", p.core.HeardTime}});
}

std::string positions_json(const Program& p) {
    const StationTables& t = p.tables;
    json list = json::array();
    for (int s = 0; s <= t.PositCount && s < kMaxPosits + 2; ++s) {
        const std::string& rec = slot_of(t.PositList, s);
        // Only the name columns decide here: a record without a name is left out even if other
        // text remains in it.
        if (text::trim(text::left(rec, 9)).empty()) continue;
        json j = position_of(rec);
        const std::string sym = text::cols(rec, 44, 44);
        j["slot"] = s;
        j["own"] = s == 0;
        j["call"] = field(rec, 1, 9);
        j["heard"] = field(rec, 11, 16);
        j["report"] = field(rec, 18, 24);
        j["table"] = shown(text::cols(rec, 34, 34));
        j["symbol"] = shown(sym.empty() ? " " : sym);
        j["kind"] = kind_of(rec);
        // kind_of returns a plain character pointer. The string_view makes this compare the text;
        // == on two pointers would compare addresses.
        const bool moving = std::string_view(kind_of(rec)) == "mobile";
        j["course"] = moving ? number_field(rec, 45, 47) : json(nullptr);
        j["speed"] = moving ? number_field(rec, 49, 51) : json(nullptr);
        // These two keys exist only for the DF symbol; for other symbols they are absent, not
        // null.
        if (sym == "\\") {
            j["df_bearing"] = number_field(rec, 53, 55);
            j["df_quality"] = number_field(rec, 57, 59);
        }
        j["comment"] = shown(text::rtrim(text::mid(rec, 45)));
        j["record"] = shown(text::rtrim(rec));
        j["colour"] = station_colour(p, rec);
        j["dead_reckoning_nm"] = dead_reckoning_distance(p, rec);
        j["latest_slot"] = latest_slot_of(p, rec);
        // The tracked, alarm and marked keys are written only when true, so the page must take a
        // missing key as false.
        if (s == t.TrackedSlot) j["tracked"] = true;
        if (s == t.AlarmSlot) j["alarm"] = true;
        if (s < kMaxPosits + 2 && t.PositMarks[static_cast<std::size_t>(s)] != 0) j["marked"] = true;
        list.push_back(std::move(j));
    }
    // Read straight from slot 0, so "own" is present even when the loop above skipped that slot
    // for having no name.
    const GeoPosition own = text_to_position(slot_of(t.PositList, 0));
    return dump({{"positions", list},
                 {"view",
                  {{"lat", p.settings.MapCenterLat},
                   {"lon", -p.settings.MapCenterLon},
                   {"range", p.settings.MapRange}}},
                 {"own", {{"lat", own.latitude}, {"lon", -own.longitude}}}});
}

std::string track_json(const Program& p, std::string_view call) {
    // Records hold the name blank-filled to 9 characters, so the key must have the same form:
    // "n0call" becomes "N0CALL" and three blanks. Without the padding a short name would match
    // nothing.
    const std::string key = text::upper(text::pad(call, 9));
    json points = json::array();
    const StationTables& t = p.tables;
    // Points come out in slot order and are not sorted by time. An unknown call gives an empty
    // track, not an error.
    for (int s = 0; s <= t.TrackCount && s <= kLastTrackSlot; ++s) {
        const std::string& rec = slot_of(t.TrackMemory, s);
        if (text::left(rec, 9) != key) continue;
        json j = position_of(rec);
        j["report"] = field(rec, 18, 24);
        j["heard"] = field(rec, 11, 16);
        points.push_back(std::move(j));
    }
    return dump({{"call", shown(text::rtrim(key))}, {"track", points}});
}

std::string beacons_json(const Program& p, std::string_view call) {
    const std::string key = text::upper(text::pad(call, 9));
    json list = json::array();
    const StationTables& t = p.tables;
    // LogPosition is the entry written last, so it is included; slot 0 is not part of the log.
    for (int i = 1; i <= std::min(t.LogPosition, kLastLogSlot); ++i) {
        const std::string& entry = slot_of(t.AllBeaconList, i);
        if (text::left(entry, 9) != key) continue;
        list.push_back(shown(text::rtrim(entry)));  // as the beacon log shows it
    }
    return dump({{"call", shown(text::rtrim(key))}, {"beacons", list}});
}

std::string messages_json(const Program& p) {
    const MessagingState& m = p.messaging;
    const float now = p.io.clock.seconds();
    json out = json::array();
    std::vector<std::string> waiting;
    for (int i = 1; i <= m.OutCount && i <= kLastOutSlot; ++i) {
        const std::string& line = slot_of(m.OutMessages, i);
        const std::string to = text::left(line, 9);
        std::string state = "waiting";
        // Columns 10 to 15 are six characters, so the marks compared below need their trailing
        // blank to match.
        const std::string mark = text::cols(line, 10, 15);
        if (mark == "*ACK* ") state = "acknowledged";
        if (mark == "*REJ* ") state = "rejected";
        json j{{"slot", i}, {"to", field(line, 1, 9)}, {"line", shown(text::rtrim(line))},
               {"state", state}};
        // The last brace splits text from number. In a waiting line with "Hello{12" from column
        // 11, brace is index 15: substr(10, 5) gives "Hello" and the rest gives "12". Index 10 is
        // the same place as column 11 in text::mid.
        const std::size_t brace = line.rfind('{');
        j["text"] = shown(brace == std::string::npos ? text::mid(line, 11)
                                                     : line.substr(10, brace - 10));
        j["number"] = brace == std::string::npos ? "" : shown(line.substr(brace + 1));
        if (state == "waiting") {
            // Tested before this line's own addressee is added, so the first waiting line to a
            // station is free and later ones are held back. Acknowledged and rejected lines are
            // not added and hold back nothing.
            const bool held = std::find(waiting.begin(), waiting.end(), to) != waiting.end();
            j["held_back"] = held;  // an earlier line to the same station is still waiting
            // In seconds; a send time already past shows as 0, not as a negative number.
            j["next_send_in"] = std::max(0.0f, slot_of(m.OutNextSend, i) - now);
            waiting.push_back(to);
        }
        out.push_back(std::move(j));
    }
    json in = json::array();
    for (int i = 1; i <= m.InCount && i <= kLastInSlot; ++i) {
        const std::string& line = slot_of(m.InMessages, i);
        in.push_back({{"from", field(line, 1, 9)}, {"text", shown(text::rtrim(text::mid(line, 11)))},
                      {"line", shown(text::rtrim(line))}});
    }
    json mail = json::array();
    for (int i = 1; i <= m.MailLast && i <= kLastMailSlot; ++i)
        mail.push_back(shown(text::rtrim(slot_of(m.MailList, i))));
    return dump({{"out", out},
                 {"in", in},
                 {"mail", mail},
                 {"max_text", kMaxTextLength},
                 {"max_lines", kMaxOutLines}});
}

std::string status_json(const Program& p) {
    const float now = p.io.clock.seconds();
    // Turns a clock time into seconds left, with 0 for anything due or overdue.
    auto to_go = [now](float at) { return std::max(0.0f, at - now); };
    json ports = json::array();
    for (const char* name : {"COM1:", "COM2:"}) {
        const SerialPort* port = p.io.port(name);
        // A port that does not exist is listed all the same, with open false.
        json j{{"name", name}, {"open", port && port->is_open()}};
        if (p.io.devices) j["backend"] = p.io.devices->backend(name);
        std::string use;
        if (text::upper(p.settings.TncPort) == name) use = "TNC";
        // One port may be named in both settings; its use then reads "TNC, sensors". A port named
        // in neither has an empty use.
        if (text::upper(p.settings.SensorPort) == name) use += use.empty() ? "sensors" : ", sensors";
        j["use"] = use;
        ports.push_back(std::move(j));
    }
    const TransmitState& t = p.transmit;
    // For objects and messages null means nothing is pending, while 0 means something is due now.
    // Beacon and report have no such case and are plain numbers.
    json togo{{"beacon", to_go(t.BeaconNextSend)},
              {"report", to_go(t.ReportNextSend)},
              {"objects", t.ObjectsPending != 0 ? json(to_go(t.ObjectsToGo)) : json(nullptr)},
              {"messages",
               p.messaging.MessagesPending != 0 ? json(to_go(p.messaging.MessagesToGo))
                                                : json(nullptr)},
              {"transmit_enabled", is_set(p.settings.TransmitEnabled)}};
    const StationTables& st = p.tables;
    json hours = json::array();
    for (int h = st.HourColumn; h >= 1 && h > st.HourColumn - 24; --h) {
        const auto col = st.HourlyCounts[static_cast<std::size_t>(h)];
        int sum = 0;
        // Starts at 1 because element 0 of a column holds the hour itself; adding it would spoil
        // the packet count.
        for (int s = 1; s <= st.LatestCount && s <= kMaxLatest; ++s)
            sum += col[static_cast<std::size_t>(s)];
        hours.push_back({{"hour", col[0]}, {"packets", sum}});
    }
    // The gateway beside the TNC, when there is one, and what it passed.
    json gateway = nullptr;
    // Without a link the value stays null, which tells the page there is no gateway, as distinct
    // from one whose link is closed.
    if (const GatewayState& g = p.gateway; g.Link) {
        gateway = {{"call", shown(g.Call)},
                   {"open", g.Link->is_open()},
                   {"sends", g.Link->can_send()},
                   {"up", g.Counts.up},
                   {"not_up", g.Counts.not_up},
                   {"down", g.Counts.down},
                   {"waiting", g.DownQueue.size()},
                   {"dropped", g.Counts.dropped}};
    }
    return dump({{"call", shown(text::rtrim(p.settings.MyCall))},
                 {"gateway", gateway},
                 {"version", p.core.Version},
                 {"heard_time", p.core.HeardTime},
                 {"seconds", now},
                 {"ports", ports},
                 {"togo", togo},
                 {"hours", hours},
                 {"stations", st.LatestCount},
                 {"positions", st.PositCount},
                 {"screen", p.core.ScreenName}});
}

// Builds a GeoJSON FeatureCollection: map lines become LineStrings and labels become Points, with
// coordinates in the order longitude, latitude.
std::string map_json(const Program& p) {
    json features = json::array();
    // V is a divisor below, so a geometry not yet set falls back to 1.
    const float V = p.map.Geometry.V > 0 ? p.map.Geometry.V : 1;
    for (const MapSlot& slot : p.map.Slots) {
        // UnitsPerDegree is a divisor too, so a slot with 0 cannot be converted.
        if (slot.Name.empty() || slot.UnitsPerDegree == 0) continue;
        // Map y grows southwards and x eastwards from the origin. With origin 40 north and 80
        // west, 10 units per degree and V 0.5, the point x 20, y 20 lies at latitude 40 - 20 / 5 =
        // 36 and longitude -(80 - 2) = -78.
        auto lat = [&](int y) { return slot.OriginLat - static_cast<float>(y) / (V * slot.UnitsPerDegree); };
        auto lon = [&](int x) { return -(slot.OriginLon - static_cast<float>(x) / slot.UnitsPerDegree); };
        json line = json::array();
        int colour = 15;
        // A LineString needs at least two positions, so a shorter line is dropped. The line is
        // emptied either way, ready for the next one.
        auto flush = [&] {
            if (line.size() >= 2)
                features.push_back({{"type", "Feature"},
                                    {"properties", {{"colour", colour}, {"map", text::rtrim(slot.Name)}}},
                                    {"geometry", {{"type", "LineString"}, {"coordinates", line}}}});
            line = json::array();
        };
        bool drawing = false;  // a file that does not start with a pen record starts hidden
        for (int j = 1; j <= slot.PointCount && j <= kMaxMapPoints; ++j) {
            const auto at = static_cast<std::size_t>(j);
            // X 0 marks a pen record whose Y is the colour of the points that follow. The records
            // (0,12), (30,40), (35,42) give one line of colour 12 through two points.
            if (slot.X[at] == 0) {
                // Must come before colour changes: flush reads colour by reference and would give
                // the finished line the new one.
                flush();
                colour = slot.Y[at];
                drawing = true;
                // The point after a pen record is taken as a point whatever its X, so an X of 0
                // there does not start another pen record. The bounds are checked again because
                // the pen record may be the last.
                ++j;  // the pen record's next point starts the new line
                if (j <= slot.PointCount && j <= kMaxMapPoints) {
                    const auto start = static_cast<std::size_t>(j);
                    line.push_back({lon(slot.X[start]), lat(slot.Y[start])});
                }
                continue;
            }
            if (drawing) line.push_back({lon(slot.X[at]), lat(slot.Y[at])});
        }
        // No pen record follows the last line, so it is written out here.
        flush();
        for (int k = 1; k <= slot.LabelCount && k <= kMaxMapLabels; ++k) {
            const MapLabel& l = slot.Labels[static_cast<std::size_t>(k)];
            features.push_back({{"type", "Feature"},
                                {"properties", {{"label", shown(text::rtrim(l.Text))}, {"max_range", l.MaxRange}}},
                                {"geometry", {{"type", "Point"}, {"coordinates", {-l.Lon, l.Lat}}}}});
        }
    }
    return dump({{"type", "FeatureCollection"}, {"features", features}});
}

// Covers the printable ASCII characters 32 to 126, keyed by the character. Each shape is a bare
// array, so the page depends on the order of its eight values.
std::string symbols_json(const Program& p) {
    json all = json::object();
    const bool tint = is_set(p.map.features.Tint);
    Program& writable = const_cast<Program&>(p);  // listing the shapes draws nothing
    for (int c = 32; c < 127; ++c) {
        const char s = static_cast<char>(c);
        json shapes = json::array();
        for (const SymbolShape& sh : symbol_shapes(writable, s, tint)) {
            shapes.push_back({std::string(1, sh.kind), sh.x1, sh.y1, sh.x2, sh.y2, sh.a, sh.b,
                              sh.colour});
        }
        all[std::string(1, s)] = shapes;
    }
    return dump({{"symbols", all}, {"aspect", p.io.display.mode_aspect()}});
}

std::string palette_json() {
    json colours = json::array();
    for (const std::uint32_t rgb : Display::kPalette) {
        // Exactly enough for "#", six hex digits and the closing zero. The mask below keeps the
        // value to six digits: 0x00FF00 gives "#00ff00".
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
        colours.push_back(hex);
    }
    return dump(colours);
}
