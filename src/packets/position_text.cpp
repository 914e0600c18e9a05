#include "packets/position_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/text.h"

namespace {

// text::str(x) for the numbers a position needs, with the digits made by
// to_chars, which rounds exactly as printf does; the exponent forms and an
// eighth digit carried in go to text::str itself.
std::string str_of(float x) {
    if (!std::isfinite(x)) return text::str(x);
    const double a = std::fabs(static_cast<double>(x));
    if (a == 0.0) return " 0";
    const int exp10 = static_cast<int>(std::floor(std::log10(a)));
    if (exp10 >= 7 || exp10 < -7) return text::str(x);
    char buf[40];
    buf[0] = x < 0 ? '-' : ' ';
    const auto [end, error] = std::to_chars(buf + 1, buf + sizeof buf, a, std::chars_format::fixed,
                                            std::max(0, 6 - exp10));
    if (error != std::errc()) return text::str(x);
    std::string_view body(buf + 1, static_cast<std::size_t>(end - (buf + 1)));
    if (body.find('.') != std::string_view::npos) {
        while (body.back() == '0') body.remove_suffix(1);
        if (body.back() == '.') body.remove_suffix(1);
    } else if (body.size() > 7) {
        return text::str(x);  // rounded up into an eighth digit
    }
    if (body.starts_with("0.")) body.remove_prefix(1);
    std::string out(1, buf[0]);
    out += body;
    return out;
}

// Five characters of minutes. Below 0.01 the printed form of the number
// would be an exponent or too many zeros: the hundredths are then 0.
std::string minute_text(float minutes) {
    if (!(minutes >= 0.01f)) return "00.00";
    std::string digits = text::ltrim(str_of(minutes));
    if (minutes < 1) {
        digits = "00" + digits;
    } else if (minutes < 10) {
        digits = "0" + digits;
    }
    return text::pad(digits, 5);
}

// Degrees with `width` digits, minutes, then the hemisphere letter.
std::string coordinate_text(float x, int width, char positive, char negative) {
    if (!std::isfinite(x)) x = 0;
    // For a negative x this is D + 1 - x with D = floor(x), taken from the
    // magnitude so that a whole number of degrees does not read as 60 minutes.
    const float magnitude = std::fabs(x);
    const float degrees = std::floor(magnitude);
    const float minutes = (magnitude - degrees) * 60.0f;
    const std::string degree_digits = text::ltrim(str_of(degrees));
    return text::right(std::string(static_cast<std::size_t>(width - 1), '0') + degree_digits,
                       width) +
           minute_text(minutes) + (x < 0 ? negative : positive);
}

}  // namespace

PositionTexts position_to_text(float latitude, float longitude) {
    return {coordinate_text(latitude, 2, 'N', 'S'), coordinate_text(longitude, 3, 'W', 'E')};
}

namespace {
bool digit(char c) { return c >= '0' && c <= '9'; }
int digit_value(char c) { return c - '0'; }

// Degrees of `width` digits and then minutes "MM.mm", all digits, read as
// text::val reads them: the degrees are a whole number, the minutes the
// correctly rounded quotient of their four digits by 100. False for anything else.
bool plain_coordinate(const char* at, int width, float& degrees, float& minutes) {
    int d = 0;
    for (int i = 0; i < width; ++i) {
        if (!digit(at[i])) return false;
        d = d * 10 + digit_value(at[i]);
    }
    const char* m = at + width;
    if (!digit(m[0]) || !digit(m[1]) || m[2] != '.' || !digit(m[3]) || !digit(m[4])) return false;
    const int hundredths =
        ((digit_value(m[0]) * 10 + digit_value(m[1])) * 10 + digit_value(m[3])) * 10 +
        digit_value(m[4]);
    degrees = static_cast<float>(d);
    minutes = static_cast<float>(static_cast<double>(hundredths) / 100.0);
    return true;
}
}  // namespace

GeoPosition text_to_position(std::string_view record) {
    GeoPosition where;
    float degrees = 0, minutes = 0;
    // Mostly the record holds both coordinates in full (columns 26-32 and 35-42).
    const bool whole = record.size() >= 42;
    if (whole && plain_coordinate(record.data() + 25, 2, degrees, minutes))
        where.latitude = degrees + minutes / 60.0f;
    else
        where.latitude = text::val(text::cols_view(record, 26, 27)) +
                         text::val(text::cols_view(record, 28, 32)) / 60.0f;
    if (const char h = text::at(record, 33); h == 'S' || h == 's') where.latitude = -where.latitude;
    if (whole && plain_coordinate(record.data() + 34, 3, degrees, minutes))
        where.longitude = degrees + minutes / 60.0f;
    else
        where.longitude = text::val(text::cols_view(record, 35, 37)) +
                          text::val(text::cols_view(record, 38, 42)) / 60.0f;
    if (const char h = text::at(record, 43); h == 'E' || h == 'e')
        where.longitude = -where.longitude;
    return where;
}
