/*
 * Turns weather readings, from a station's hexadecimal line or the operator's answers, into
 * fixed-column text, and shows one slot's weather on row 1. The text goes into a PositList record
 * from column 44, beginning with "_", and the display cuts it apart again by column, so both sides
 * must agree on the positions. Slot 0 holds the own record. The display leaves its slot in
 * WeatherSlot, and a later refresh redraws row 1 only when that same slot has been stored again.
 */
#include "sensors/weather.h"

#include <cmath>

#include "base/text.h"
#include "core/prompts.h"
#include "core/time_stamps.h"
#include "map/plotting.h"
#include "packets/positions.h"
#include "transmit/scheduler.h"

namespace {

constexpr char kDegree = static_cast<char>(248);

// A hexadecimal digit; any other character counts 0.
int hex(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return 0;
}

}  // namespace

std::string weather_from_station_line(const Settings& s, std::string_view line) {
    if (line.size() != 15) return "";
    auto h = [&](int column) { return hex(text::at(line, column)); };
    // One digit gives one of 16 directions, with the fraction dropped: "1" becomes 22 and "A"
    // becomes 225.
    const int direction = static_cast<int>(std::floor(static_cast<float>(h(3)) * 22.5f));
    const int speed = h(4) * 16 + h(5);
    // The byte holds the temperature raised by 56: "80" is 128 and reads 72. The lowest value,
    // "00", reads -56, so a negative one fits in "-" and two digits.
    const int temperature = h(6) * 16 + h(7) - 56;
    // The integer division drops the last decimal digit: "0019" is 25 and gives 2.
    const int rain = (h(12) * 4096 + h(13) * 256 + h(14) * 16 + h(15)) / 10;

    std::string ddd = text::three_digits(direction);
    if (ddd == "000") ddd = "360";
    const std::string ttt =
        temperature < 0 ? "-" + text::zero_pad(-temperature, 2) : text::three_digits(temperature);
    const std::string rain_part = is_set(s.RainGauge) ? "/R" + text::three_digits(rain) : "/None";
    return "_" + ddd + "/" + text::three_digits(speed) + "/T" + ttt + rain_part +
           "/Ultmtr-II(auto)   ";
}

std::string typed_three(std::string_view answer) {
    const std::string a = text::trim(answer);
    if (!a.empty() && a[0] == '-') {
        const std::string digits = a.substr(1);
        // "-5" becomes " -5" and a lone "-" becomes " -0"; of a longer number the last two digits
        // stay, so "-123" becomes "-23".
        return digits.size() <= 1 ? " -" + text::right("0" + digits, 1)
                                  : "-" + text::right(digits, 2);
    }
    return text::three_digits(a);
}

std::string printable(std::string_view s, int n) {
    std::string out(text::left(s, n));
    for (char& ch : out) {
        // Bytes above 127 fail the first test where char is signed and the second where it is not.
        if (ch < ' ' || ch > '~') ch = '.';
    }
    return out;
}

void show_weather(Program& p, int slot) {
    if (slot < 0 || slot > kMaxPosits + 1) return;
    const std::string& rec = p.tables.PositList[static_cast<std::size_t>(slot)];
    p.sensors.WeatherSlot = slot;
    const std::string e = text::mid(rec, 44);
    auto E = [&](int from, int to) { return text::cols(e, from, to); };
    Display& d = p.io.display;
    d.locate(1, 17);
    d.print(" " + text::left(rec, 9), false);
    if (E(2, 4) == "NWS") {
        d.print(E(9, 38), true);
    } else {
        std::string line = E(2, 4) + ":" + E(7, 8) + " MPH " + E(11, 13) + kDegree + "F ";
        if (text::at(e, 15) == 'D') {
            line += "Dp " + E(16, 18) + kDegree;
        } else if (text::at(e, 15) == 'R') {
            line += E(16, 18) + " in";
        } else {
            // As wide as the dew point text ("Dp ", three characters and the degree sign), so that
            // an older dew point is overwritten.
            line += text::blanks(7);
        }
        d.print(line, false);
    }
    d.box(132, 0, 402, row_line(p, 1), 9);
}

void enter_weather_by_hand(Program& p) {
    const std::string direction = text::trim(ask_line(p, "Enter Wind direction"));
    // Nothing typed for the first question: the entry is left, nothing changes.
    if (direction.empty()) {
        close_prompt(p);
        return;
    }
    const std::string speed = ask_line(p, "Enter Wind speed");
    const std::string temperature = ask_line(p, "Enter Temperature");
    const std::string dew = text::trim(ask_line(p, "Enter DewPoint"));
    const std::string rain = text::trim(ask_line(p, "Enter Rainfall in the last hour"));
    const std::string pressure =
        text::trim(ask_line(p, "Barometric Pressure in tenths of Millibars (last 3 digits)"));

    p.selection.SelectedSlot = 0;
    std::string& own = p.tables.PositList[0];
    own = text::pad(own, kPositWidth);
    text::put(own, 11, p.core.HeardTime);
    text::put(own, 18, p.core.TimeStampText);
    // These 13 characters fill columns 44 to 56, which is why the optional parts start at 57.
    text::put(own, 44,
              "_" + text::three_digits(direction) + "/" + text::three_digits(text::trim(speed)) +
                  "/T" + typed_three(temperature));
    // The order decides what row 1 shows, since show_weather looks only at the letter of the first
    // part. With dew point and rain it shows the dew point; rain appears when neither dew point
    // nor pressure was typed.
    std::string rest;
    if (!dew.empty()) rest += "/D" + typed_three(dew);
    if (!pressure.empty()) rest += "/P" + text::three_digits(pressure);
    if (!rain.empty()) rest += "/R" + text::three_digits(rain);
    // The blanks wipe what an earlier, longer entry left behind the new text.
    text::put(own, 57, rest + "/WX(manual)" + text::blanks(26));
    own = text::pad(own, kPositWidth);

    const std::string remark = ask_line(p, "Enter any other WX conditions");
    std::string& beacon = p.tables.LatestList[0];
    beacon = text::pad(
        text::left(beacon, 10) + p.core.HeardTime + " @" + p.core.HeardTime + "/" + remark,
        kLatestWidth);
    close_prompt(p);
    weather_report_typed(p);

    show_weather(p, 0);
    if (p.core.ScreenName == "MAP") plot_station(p, 0);
}

void refresh_weather_display(Program& p, int slot) {
    // The slot is compared first, so the record is looked up only for the slot on display. Without
    // "_" in column 44 the record holds no such weather text, and row 1 stays as it is.
    if (slot == p.sensors.WeatherSlot &&
        text::at(p.tables.PositList[static_cast<std::size_t>(slot)], 44) == '_')
        show_weather(p, slot);
}
