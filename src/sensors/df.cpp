#include "sensors/df.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/text.h"
#include "core/prompts.h"
#include "map/plotting.h"
#include "transmit/scheduler.h"

namespace {

// A figure that is a whole number but for rounding counts as that number
// (four samples at 90 degrees are 090, not 089).
constexpr double kTolerance = 1e-6;

int floor_of(double x) { return static_cast<int>(std::floor(x + kTolerance)); }

// The step (0..15, 22.5 degrees each, clockwise from north) of a sample
// character, or -1 for a character that is not a sample.
int step_of(char ch) {
    const int code = static_cast<unsigned char>(ch);
    if (code >= 64 && code <= 79) return code - 64;
    if (code >= 96 && code <= 111) return (112 - code) % 16;
    return -1;
}

}  // namespace

std::string average_bearings(const Program& p, std::string_view samples) {
    // The angles are taken from exact step counts: sums of rounded constants
    // put a bearing of exactly 90 degrees at 89.99999.
    double S = 0, C = 0;
    int n = 0;
    for (const char ch : samples) {
        const int step = step_of(ch);
        if (step < 0) continue;
        const double theta = std::numbers::pi / 2 - step * std::numbers::pi / 8;
        S += std::sin(theta);
        C += std::cos(theta);
        ++n;
    }
    if (n == 0) return "none";
    // Samples that cancel out leave no direction: a = 0, and the quality says 0.
    const double tiny = 1e-9 * n;
    const double a = std::fabs(S) < tiny && std::fabs(C) < tiny ? 0.0 : std::atan2(S, C);
    int bearing = floor_of(90.0 - a * 180.0 / std::numbers::pi);
    if (bearing < 0) bearing += 360;
    if (is_set(p.settings.GpsOnSensorPort)) {
        bearing += text::whole_within(text::val(text::cols_view(p.tables.PositList[0], 45, 47)),
                                      0, 999, 0);
    }
    while (bearing > 360) bearing -= 360;
    // North is 360: a bearing of 0 would not be drawn.
    if (bearing == 0) bearing = 360;
    const float period = p.settings.SensorPollPeriod > 0 ? p.settings.SensorPollPeriod : 1;
    const int hits = std::min(8, floor_of(n / static_cast<double>(period)));
    const int quality = std::min(8, floor_of((S * S + C * C) / (double(n) * n) * 8));
    return text::three_digits(bearing) + "/" + std::to_string(hits) + "0" + std::to_string(quality);
}

void enter_beam_heading(Program& p) {
    Display& d = p.io.display;
    std::string answer = text::trim(ask_line(p, "Beam Heading (end with R if Relative)"));
    std::string& own = p.tables.PositList[0];
    const bool relative = !answer.empty() && (answer.back() == 'R' || answer.back() == 'r');
    if (relative) answer.pop_back();
    answer = text::trim(answer);
    // Only a plain number of degrees is a heading; anything else counts as none.
    const bool number =
        !answer.empty() && answer.size() <= 3 &&
        std::all_of(answer.begin(), answer.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    long heading = number ? std::stol(answer) : 0;
    if (relative && number) {
        // Degrees to the right of the course, however many: the sum comes
        // back round to a bearing of 1 to 360.
        heading += text::whole_within(text::val(text::cols_view(own, 45, 47)), 0, 999, 0);
        while (heading > 360) heading -= 360;
    } else if (heading > 360) {
        heading = 0;  // no bearing
    }
    const std::string bbb = text::three_digits(heading);
    if (bbb != "000") {
        p.selection.SelectedSlot = 0;
        open_prompt(p);
        d.print("Enter 1 to 8 Quality (8)? _", false);
        std::string key = get_key_timed(p);
        if (key.empty()) key = "8";
        const std::string nrq =
            key.size() == 1 && key[0] >= '1' && key[0] <= '8' ? "90" + key : "000";
        own = text::pad(own, kPositWidth);
        text::put(own, 44, "\\");
        text::put(own, 52, "/" + bbb + "/" + nrq + "/DF Bearing & Quality");
        own = text::pad(own, kPositWidth);

        open_prompt(p);
        d.print("(P)ermanent  or  (T)emporary (canceled after 3 hrs)(T)? _", false);
        const std::string kind = get_key_timed(p);
        float now = p.io.clock.seconds();
        if (now == 0) now = 0.001f;  // 0 means "no temporary bearing"
        p.sensors.DfTime = kind == "P" ? 0.0f : now;
        df_bearing_typed(p);
        close_prompt(p);
    } else {
        close_prompt(p);
    }
    if (is_set(p.settings.WxStation)) {
        p.settings.WxStation = kFalse;
        p.io.speaker.beep();
        open_prompt(p);
        d.print("Your WX reporting is NOW OFF.  You must ReSTART TEKO to resume WX reporting...",
                false);
        p.io.speaker.beep();
    }
}

void redraw_df_overlay(Program& p) {
    if (p.core.ScreenName != "MAP") return;
    for (int slot = 0; slot <= p.tables.PositCount; ++slot) {
        if (text::at(p.tables.PositList[static_cast<std::size_t>(slot)], 44) == '\\')
            plot_station(p, slot);
    }
}
