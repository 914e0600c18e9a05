/*
 * Decides what a relay server tells a client and which lines it passes on. A login line is split
 * into words and becomes a call, a passcode verdict and a filter text; the answer is built from
 * that result. The filter text is later held against each monitor line, whose position is cut from
 * fixed columns and measured against the ranges. Nothing is kept between calls.
 */
#include "sim/relay_server.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/text.h"
#include "packets/position_text.h"
#include "packets/todays_forms.h"
#include "links/relay.h"

namespace sim {

namespace {

std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ') ++i;
        if (i > start) out.emplace_back(s.substr(start, i - start));
    }
    return out;
}

// The position a line reports, read as the station reads it.
std::optional<GeoPosition> position_of(std::string_view line) {
    const auto gt = line.find('>');
    const auto colon = line.find(':');
    if (gt == std::string_view::npos || colon == std::string_view::npos || colon < gt) return {};
    const std::string_view header = line.substr(gt + 1, colon - gt - 1);
    std::string info(line.substr(colon + 1));
    std::string translated;
    if (todays::translate(header.substr(0, header.find(',')), info, "010000", translated))
        info = translated;
    std::string text;
    if (!info.empty() && info[0] == '!' && info.size() >= 20) text = info.substr(1, 19);
    // These types have seven more characters between the type character and the position, hence 8
    // + 19 = 27 as the least length.
    if (!info.empty() && (info[0] == 'z' || info[0] == '@') && info.size() >= 27)
        text = info.substr(8, 19);
    // Tested last, so it overrides a text chosen above.
    if (info.size() >= 36 && info[9] == '*') text = info.substr(17, 19);  // an object
    // Checks the shape by its fixed columns: "4903.50N/07201.75W-" has 19 characters, the point at
    // 4 and the separator at 8.
    if (text.size() != 19 || text[4] != '.' || (text[8] != '/' && text[8] != '_')) return {};
    return text_to_position(std::string(25, ' ') + text);
}

// Great-circle distance by the haversine formula on a sphere of 6371 km radius, so one degree of
// latitude is about 111.2 km. The min() keeps rounding from lifting the argument of asin above 1,
// which would give NaN.
double km_between(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    const double a = std::sin((lat2 - lat1) * kRad / 2);
    const double b = std::sin((lon2 - lon1) * kRad / 2);
    const double h = a * a + std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * b * b;
    return 2 * 6371.0 * std::asin(std::sqrt(std::min(1.0, h)));
}

}  // namespace

std::optional<RelayLogin> parse_relay_login(std::string_view line) {
    const std::vector<std::string> w = words(text::rtrim(line));
    if (w.size() < 4 || w[0] != "user" || w[2] != "pass") return std::nullopt;
    RelayLogin login;
    login.call = text::upper(w[1]);
    login.verified = relay::valid_passcode(login.call, w[3]);
    for (std::size_t i = 4; i + 1 < w.size(); ++i) {
        if (w[i] != "filter") continue;
        // The filter is the last item of a login: the words after it are joined again with single
        // blanks, so longer runs of blanks shrink to one.
        for (std::size_t j = i + 1; j < w.size(); ++j)
            login.filter += (j > i + 1 ? " " : "") + w[j];
        break;
    }
    return login;
}

std::string relay_login_answer(const RelayLogin& login) {
    return "# logresp " + login.call + (login.verified ? " verified" : " unverified") +
           ", server TEKOSIM\r\n";
}

bool relay_filter_passes(std::string_view filter, std::string_view monitor_line) {
    bool any_range = false;
    bool inside = false;
    for (const std::string& f : words(filter)) {
        // Other filter kinds are skipped without setting any_range, so a filter made only of those
        // passes every line.
        if (f.size() < 2 || f[0] != 'r' || f[1] != '/') continue;
        const std::vector<std::string> parts = [&] {
            std::vector<std::string> out;
            std::size_t start = 2;
            // Runs one past the last character so that the final part is stored too: "r/48/11/50"
            // gives "48", "11" and "50".
            for (std::size_t i = 2; i <= f.size(); ++i) {
                if (i == f.size() || f[i] == '/') {
                    out.push_back(f.substr(start, i - start));
                    start = i + 1;
                }
            }
            return out;
        }();
        if (parts.size() != 3) continue;
        any_range = true;
        const auto at = position_of(monitor_line);
        if (!at) return true;
        const double lat = std::atof(parts[0].c_str());
        const double lon_east = std::atof(parts[1].c_str());
        const double km = std::atof(parts[2].c_str());
        // The range's longitude counts east as positive and the position's counts west, hence the
        // sign change.
        if (km_between(lat, lon_east, at->latitude, -at->longitude) <= km) inside = true;
    }
    return !any_range || inside;
}

}  // namespace sim
