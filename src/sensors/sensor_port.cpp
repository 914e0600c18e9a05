#include "sensors/sensor_port.h"

#include <cmath>

#include "base/text.h"
#include "core/error_trap.h"
#include "core/prompts.h"
#include "core/tick.h"
#include "core/wait.h"
#include "packets/positions.h"
#include "sensors/df.h"
#include "sensors/weather.h"

namespace {

constexpr int kLongestLine = 300;
// The receiver's sentences kept between reads: fewer bytes than this, the
// newest whole lines.
constexpr std::size_t kKeptSentences = 500;

// Null when the port is missing or closed; the readers then return without touching screen or
// record.
SerialPort* sensor_port(Program& p) {
    SerialPort* port = p.io.port(p.settings.SensorPort);
    return port && port->is_open() ? port : nullptr;
}

void outline_row1(Program& p, int x1, int x2, int colour) {
    p.io.display.box(x1, 0, x2, row_line(p, 1), colour);
}

// Leading line feeds and other control characters removed.
std::string without_leading_controls(const std::string& line) {
    // The cast matters where char is signed: a byte of 128 or more would be negative and be
    // stripped as a control character.
    std::size_t i = 0;
    while (i < line.size() && static_cast<unsigned char>(line[i]) < ' ') ++i;
    return line.substr(i);
}

// A GGA, GLL or RMC sentence anywhere in the line (of any talker).
bool holds_position_sentence(std::string_view line) {
    for (std::size_t at = line.find('$'); at != std::string_view::npos;
         at = line.find('$', at + 1)) {
        const std::string_view type = line.substr(std::min(line.size(), at + 3), 3);
        if (type == "GGA" || type == "GLL" || type == "RMC") return true;
    }
    return false;
}

// The read starts at the newest whole line that carries a position, so
// that the fix taken is the latest one the receiver sent; what comes after
// it (a VTG) still belongs to it.
void start_at_newest_position(std::string& buffer) {
    std::size_t end = buffer.rfind('\r');
    while (end != std::string::npos) {
        const std::size_t before = end == 0 ? std::string::npos : buffer.rfind('\r', end - 1);
        const std::size_t start = before == std::string::npos ? 0 : before + 1;
        if (holds_position_sentence(std::string_view(buffer).substr(start, end - start))) {
            buffer.erase(0, start);
            return;
        }
        if (start == 0) return;
        end = before;
    }
}

}  // namespace

bool take_sensor_line(Program& p, SerialPort& port, std::string& line) {
    std::string& buffer = p.sensors.LineBuffer;
    const int waiting = port.bytes_waiting();
    if (waiting > 0) buffer += port.read(waiting);
    const std::size_t cr = buffer.find('\r');
    if (cr == std::string::npos) {
        // Reached only without a carriage return, so a long buffer that holds a complete line is
        // never discarded.
        if (static_cast<int>(buffer.size()) > kLongestLine) buffer.clear();
        return false;
    }
    line = buffer.substr(0, cr);
    buffer.erase(0, cr + 1);
    return true;
}

// Both places must be counted, because take_sensor_line empties the port into LineBuffer. After
// the first line the port alone could show 0 while further lines still wait in the buffer.
int sensor_bytes_waiting(Program& p, SerialPort& port) {
    return port.bytes_waiting() + static_cast<int>(p.sensors.LineBuffer.size());
}

bool keep_newest_sentences(Program& p, SerialPort& port) {
    std::string& buffer = p.sensors.LineBuffer;
    const int waiting = port.bytes_waiting();
    if (waiting > 0) buffer += port.read(waiting);
    if (buffer.size() >= kKeptSentences) {
        // From the first line end among the last bytes kept: what is left
        // starts with a whole line. Without one, the tail is a run longer
        // than any sentence.
        const std::size_t end = buffer.find('\r', buffer.size() - kKeptSentences);
        if (end == std::string::npos)
            buffer.clear();
        else
            buffer.erase(0, end + 1);
    }
    return waiting > 0;
}

namespace {

// True when the GPS read can go on with the next sentence: a whole line is
// there, and as many bytes as the read asks for.
bool next_sentence_arrived(Program& p, SerialPort& port) {
    // Adding to the buffer during decoding is harmless to the sentence in hand: its views point
    // into the caller's own copy of the line.
    std::string& buffer = p.sensors.LineBuffer;
    const int waiting = port.bytes_waiting();
    if (waiting > 0) buffer += port.read(waiting);
    if (buffer.find('\r') == std::string::npos) {
        if (static_cast<int>(buffer.size()) > kLongestLine) buffer.clear();
        return false;
    }
    // Same threshold as the loop in read_gps_port; with a lower one the pause would end early and
    // that loop would then stop.
    return sensor_bytes_waiting(p, port) >= 40;
}

}  // namespace

void watch_sensor_port(Program& p, SerialPort& port) {
    const Settings& s = p.settings;
    if (!is_set(s.GpsOnSensorPort) && !is_set(s.WxStation) && !is_set(s.DfUnit) &&
        !is_set(s.SatNavReceiver))
        return;
    if (port.take_error() == 69) error_trap(p, 69);
    const std::string detail = port.error_detail();
    if (detail == p.sensors.PortNotice) return;
    // Stored even when empty, so that a message which clears and later comes back counts as new
    // and is shown again.
    p.sensors.PortNotice = detail;
    if (detail.empty()) return;
    Display& d = p.io.display;
    d.locate(1, 17);
    // Row 1 from column 17 up to the sensor field at column 60.
    d.print(text::pad(printable(" " + detail, 43), 43), false);
    outline_row1(p, 132, 470, 12);
}

void read_satnav_fix(Program& p) {
    SerialPort* port = sensor_port(p);
    if (!port) return;
    std::string line;
    while (take_sensor_line(p, *port, line)) decode_satnav(p, line);
}

// LAT and LON lines only fill SensorState; the record is built when a SPEED line arrives, from the
// latest of each.
void decode_satnav(Program& p, const std::string& raw) {
    const std::string line = without_leading_controls(raw);
    SensorState& s = p.sensors;
    if (text::cols(line, 5, 7) == "LAT") {
        s.SatNavLatitude = "/" + text::cols(line, 12, 13) + text::cols(line, 15, 19) + "N";
    }
    if (text::cols(line, 5, 7) == "LON") {
        // A blank in front of a two-digit longitude becomes a zero: " 76" and "30.12" give
        // "/07630.12W", the full 10 columns.
        const char tens = text::at(line, 11) == ' ' ? '0' : text::at(line, 11);
        s.SatNavLongitude =
            "/" + std::string(1, tens) + text::cols(line, 12, 13) + text::cols(line, 15, 19) + "W";
    }
    if (text::cols(line, 3, 7) != "SPEED") return;
    std::string speed = text::cols(line, 8, 12);
    const std::string heading =
        text::cols(line, 16, 18) == "HDG" ? text::cols(line, 20, 22) : "000";
    const float value = text::val(speed);
    // Cuts the five-column speed to three characters: "012.5" keeps its left part, "012", and
    // "005.2" its right part, "5.2".
    if (value > 9.9f) speed = text::left(speed, 3);
    if (value < 10.0f) speed = text::right(speed, 3);
    std::string& own = p.tables.PositList[0];
    own = text::pad(text::left(own, 10) + p.core.HeardTime + " " + p.core.TimeStampText +
                        text::pad(s.SatNavLatitude, 9) + text::pad(s.SatNavLongitude, 10),
                    kPositWidth);
    // Heading and speed fill columns 44 to 51, so the remark starts at column 52, as it does in
    // read_df_unit.
    own = text::pad(text::left(own, 43) + "/" + heading + "/" + speed + "/SATNAV Fix", kPositWidth);
    p.io.display.locate(25, 1);
    p.io.display.print(text::left("SATNAV POSIT: " + text::rtrim(own), 80), false);
}

void read_gps_port(Program& p) {
    SerialPort* port = sensor_port(p);
    if (!port) return;
    Display& d = p.io.display;
    d.locate(1, 60);
    d.print(" Getting NMEA fix... ", false);
    outline_row1(p, 404, d.width() - 1, 10);

    // 2. old sentences are skipped: the newest are the fix
    keep_newest_sentences(p, *port);
    start_at_newest_position(p.sensors.LineBuffer);

    bool got_fix = false, got_final = false, saw_no_fix = false;
    const float start = p.io.clock.seconds();
    const std::string key = text::left(p.tables.PositList[0], 10);
    std::string line;
    // The first line is the newest position, whole, however short it is.
    for (bool first = true;
         seconds_since(p, start) <= 3.0f && !got_final &&
         (first || sensor_bytes_waiting(p, *port) >= 40) && take_sensor_line(p, *port, line);
         first = false) {
        // Every "$" may start a sentence: a receiver's line can carry noise, a
        // doubled "$" or two sentences run together.
        for (int at = text::instr(line, "$"); at > 0; at = text::instr(line, "$", at + 1)) {
            const nmea::Outcome o = nmea::decode_sentence(
                p, line, at - 1, key, got_fix,
                {port, [&p, port] { return next_sentence_arrived(p, *port); }});
            got_fix = got_fix || o.fix;
            got_final = got_final || o.final;
            saw_no_fix = saw_no_fix || o.no_fix;
        }
    }
    if (got_fix) {
        p.settings.OwnPositionUnset = kFalse;
        p.sensors.LastNmeaRead = p.io.clock.seconds();
        tick(p);
    } else if (saw_no_fix) {
        d.locate(1, 60);
        d.print(" GPS has no fix yet  ", false);
    }
}

void read_wx_station(Program& p) {
    SerialPort* port = sensor_port(p);
    if (!port) return;
    Display& d = p.io.display;
    d.locate(1, 17);
    d.print("     Getting WX station data      ", false);
    d.locate(1, 17);
    std::string reading, line;
    bool read_one = false;
    // Reads on through the waiting lines and keeps the last, so the newest reading is used.
    while (sensor_bytes_waiting(p, *port) > 19 && take_sensor_line(p, *port, line)) {
        reading = line;
        read_one = true;
    }
    if (!read_one) return;
    // The layout counts the line feed of the previous line as column 1, also
    // for the first line, which has none.
    reading = "\n" + without_leading_controls(reading);
    // An empty result leaves the record alone, and the raw line is shown on row 1 instead, without
    // the line feed added above.
    const std::string weather = weather_from_station_line(p.settings, reading);
    if (!weather.empty()) {
        std::string& own = p.tables.PositList[0];
        text::put(own, 44, weather);
        text::put(own, 19, p.core.HeardTime);
        own = text::pad(own, kPositWidth);
        show_weather(p, 0);
        return;
    }
    d.print(printable(text::mid(reading, 2), 64), false);
    outline_row1(p, 132, 402, 13);
}

void read_df_unit(Program& p) {
    SerialPort* port = sensor_port(p);
    if (!port) return;
    while (port->bytes_waiting() >= 254) port->read(80);
    // With fewer than 8 bytes there is little to average, so the unit gets one second to send
    // more.
    if (port->bytes_waiting() < 8) wait_seconds(p, 1.0f);
    const std::string samples = port->read(port->bytes_waiting());
    const std::string result = average_bearings(p, samples);
    if (result == "none") return;
    std::string& own = p.tables.PositList[0];
    text::put(own, 44, "\\");
    text::put(own, 52, "/" + result + "/Doppler DF Brg/Qual");
    own = text::pad(own, kPositWidth);
    Display& d = p.io.display;
    d.locate(1, 17);
    d.print(" DF Bearing/Hits-Quality = " + result, false);
    outline_row1(p, 132, 402, 13);
}

void expire_beam_heading(Program& p) {
    SensorState& s = p.sensors;
    // 10800 seconds are three hours. DfTime 0 means no heading is active, and resetting it below
    // keeps the notice from being written again.
    if (s.DfTime == 0 || std::fabs(p.io.clock.seconds() - s.DfTime) <= 10800.0f) return;
    // The 36 characters cover columns 45 to 80, so nothing of the old bearing text remains there.
    text::put(p.tables.PositList[0], 45, text::pad("Beam heading canceled after 3 hours", 36));
    s.DfTime = 0;
}

void store_own_reading(Program& p) {
    p.packets.WorkRecord = p.tables.PositList[0];
    store_position(p, 0);
}
