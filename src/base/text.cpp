#include "base/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text {

std::string mid(std::string_view s, int from, int n) { return std::string(mid_view(s, from, n)); }

std::string cols(std::string_view s, int from, int to) {
    return std::string(cols_view(s, from, to));
}

std::string left(std::string_view s, int n) { return n <= 0 ? std::string() : mid(s, 1, n); }

std::string right(std::string_view s, int n) {
    if (n <= 0) return {};
    const auto len = static_cast<std::size_t>(n);
    return len >= s.size() ? std::string(s) : std::string(s.substr(s.size() - len));
}

void put(std::string& rec, int column, std::string_view v) {
    if (column < 1) {
        const auto skip = static_cast<std::size_t>(1 - column);
        if (skip >= v.size()) return;
        v.remove_prefix(skip);
        column = 1;
    }
    const auto start = static_cast<std::size_t>(column - 1);
    if (rec.size() < start + v.size()) rec.resize(start + v.size(), ' ');
    rec.replace(start, v.size(), v);
}

std::string pad(std::string_view s, int width) {
    if (width <= 0) return {};
    std::string out(static_cast<std::size_t>(width), ' ');
    s.copy(out.data(), out.size());
    return out;
}

std::string_view rtrim_long(std::string_view s) {
    // Sixteen at a time where the processor compares sixteen at once, else eight.
    std::size_t n = s.size();
#if defined(__SSE2__)
    const __m128i blanks = _mm_set1_epi8(' ');
    for (; n >= 16; n -= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + n - 16));
        const auto other =
            static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks))) & 0xFFFFu;
        // The highest lane that is not a blank ends the text.
        if (other != 0)
            return s.substr(0, n - 16 + 32 - static_cast<std::size_t>(__builtin_clz(other)));
    }
#else
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
    for (std::uint64_t eight = 0; n >= 8; n -= 8) {
        std::memcpy(&eight, s.data() + n - 8, 8);
        if (eight != kEightBlanks) break;
    }
#endif
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

void pad_into(std::string& out, std::string_view s, int width) {
    if (width <= 0) {
        out.clear();
        return;
    }
    // Mostly a record of this width already: its storage is written over.
    const auto w = static_cast<std::size_t>(width);
    out.resize(w);
    const std::size_t n = s.copy(out.data(), w);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), ' ');
}

std::string rtrim(std::string_view s) { return std::string(rtrim_view(s)); }

std::string ltrim(std::string_view s) {
    auto begin = s.find_first_not_of(' ');
    return begin == std::string_view::npos ? std::string() : std::string(s.substr(begin));
}

std::string trim(std::string_view s) { return ltrim(rtrim(s)); }

std::string upper(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

namespace {
bool is_control(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127;
}
}  // namespace

void blank_controls(std::string& s) { std::replace_if(s.begin(), s.end(), is_control, ' '); }

bool has_controls(std::string_view s) { return std::any_of(s.begin(), s.end(), is_control); }

bool upper_is(std::string_view s, std::string_view capitals) {
    if (s.size() != capitals.size()) return false;
    // The program runs in the C locale: only a..z have capitals.
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i] >= 'a' && s[i] <= 'z' ? static_cast<char>(s[i] - 'a' + 'A') : s[i];
        if (c != capitals[i]) return false;
    }
    return true;
}

int instr(std::string_view hay, std::string_view needle, int start) {
    if (start < 1) start = 1;
    const auto from = static_cast<std::size_t>(start - 1);
    if (from > hay.size()) return 0;
    if (needle.empty()) return hay.empty() ? 0 : start;
    const auto pos = needle.size() == 1 ? hay.find(needle[0], from) : hay.find(needle, from);
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

namespace {
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The number text val() reads, in the form strtod and from_chars take: the
// sign, the digits and point, and the exponent when digits follow it. Kept
// in a small buffer on the stack; a text longer than that goes to `longer`.
struct NumberText {
    char small[64];
    std::size_t size = 0;
    std::string longer;
    bool any = false;
    void add(char c) {
        if (longer.empty() && size < sizeof small) {
            small[size++] = c;
            return;
        }
        if (longer.empty()) longer.assign(small, size);
        longer += c;
    }
    std::string_view view() const {
        return longer.empty() ? std::string_view(small, size) : std::string_view(longer);
    }
};

NumberText number_text(std::string_view s) {
    // VAL skips blanks anywhere in the number ("1 2" is 12); we only skip
    // leading blanks and those between the sign and the digits.
    NumberText n;
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < s.size() && s[i] == '-') n.add('-');
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    while (i < s.size() && s[i] == ' ') ++i;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            n.add(c);
            n.any = true;
        } else if (c == '.' && !point) {
            n.add(c);
            point = true;
        } else {
            break;
        }
    }
    if (!n.any) return n;
    // An exponent only when digits follow it.
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        const bool sign = j < s.size() && (s[j] == '-' || s[j] == '+');
        if (sign) ++j;
        std::size_t k = j;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
        if (k > j) {
            n.add('e');
            if (sign) n.add(s[j - 1]);
            for (std::size_t d = j; d < k; ++d) n.add(s[d]);
        }
    }
    return n;
}

// The common case, read in one pass from the text itself: blanks, a sign,
// and a plain decimal of at most 15 significant digits and 22 decimals with
// no exponent after it. The digits as a whole number and the power of ten
// are both exact doubles, so their quotient is the correctly rounded value,
// the one strtod gives. False when the text is anything else (value then 0
// when it has no digits at all, as VAL reads it).
bool plain_decimal(std::string_view s, float& value) {
    std::size_t i = 0;
    const std::size_t size = s.size();
    while (i < size && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < size && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    while (i < size && s[i] == ' ') ++i;
    std::uint64_t whole = 0;
    int digits = 0, decimals = 0;
    bool point = false, any = false;
    for (; i < size; ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            any = true;
            if (point) ++decimals;
            if (whole == 0 && c == '0') continue;  // leading zeros count for nothing
            if (++digits > 15) return false;
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    value = 0.0f;
    if (!any) return true;
    // An exponent letter counts only with digits after it (and a sign).
    if (i < size && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        if (j < size && (s[j] == '-' || s[j] == '+')) ++j;
        if (j < size && s[j] >= '0' && s[j] <= '9') return false;
    }
    if (decimals > 22) return false;
    const double v = static_cast<double>(whole) / kPowersOfTen[decimals];
    value = static_cast<float>(negative ? -v : v);
    return true;
}
}  // namespace

float detail::val_in_general(std::string_view s) {
    // Most of the rest are short plain decimals with blanks or a sign.
    if (float plain = 0.0f; plain_decimal(s, plain)) return plain;
    const NumberText n = number_text(s);
    if (!n.any) return 0.0f;
    // Read as a double, correctly rounded as strtod reads it, then to 32 bits.
    const std::string_view t = n.view();
    double v = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (error != std::errc() || end != t.data() + t.size()) {
        // Out of a double's range (or anything from_chars declines): strtod
        // gives the infinity or the underflowed value this function expects.
        const std::string copy(t);
        v = std::strtod(copy.c_str(), nullptr);
    }
    if (!std::isfinite(v) || std::fabs(v) > 3.4e38) return 0.0f;
    return static_cast<float>(v);
}

std::string str(float x) {
    if (!std::isfinite(x)) return " 0";
    std::string sign = x < 0 ? "-" : " ";
    const double a = std::fabs(static_cast<double>(x));
    if (a == 0.0) return " 0";
    char buf[48];
    const int exp10 = static_cast<int>(std::floor(std::log10(a)));
    std::string body;
    if (exp10 >= 7 || exp10 < -7) {
        std::snprintf(buf, sizeof buf, "%.6E", a);
        std::string m(buf);
        const auto e = m.find('E');
        std::string mant = m.substr(0, e), ex = m.substr(e + 1);
        while (!mant.empty() && mant.back() == '0') mant.pop_back();
        if (!mant.empty() && mant.back() == '.') mant.pop_back();
        const int ev = std::atoi(ex.c_str());
        std::snprintf(buf, sizeof buf, "E%c%02d", ev < 0 ? '-' : '+', std::abs(ev));
        body = mant + buf;
    } else {
        const int decimals = std::max(0, 6 - exp10);
        std::snprintf(buf, sizeof buf, "%.*f", decimals, a);
        body = buf;
        if (body.find('.') != std::string::npos) {
            while (body.back() == '0') body.pop_back();
            if (body.back() == '.') body.pop_back();
        }
        // Rounding may carry into an eighth digit (9999999.5 -> 10000000).
        std::size_t digit_count = 0;
        for (char c : body) digit_count += std::isdigit(static_cast<unsigned char>(c)) ? 1 : 0;
        if (body.find('.') == std::string::npos && digit_count > 7) return sign + "1E+07";
        if (body.rfind("0.", 0) == 0) body.erase(0, 1);
    }
    return sign + body;
}

std::string three_digits(std::string_view digits) { return right("000" + std::string(digits), 3); }

std::string three_digits(long n) { return three_digits(std::to_string(n)); }

std::string zero_pad(long value, int n) {
    return right(std::string(static_cast<std::size_t>(std::max(n, 0)), '0') + std::to_string(value),
                 n);
}

}  // namespace text
