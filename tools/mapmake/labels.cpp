/*
 * Turns place names into short ASCII labels and chooses which of them a map carries. label_text
 * looks a name up in a table of short forms, has to_ascii spell it plainly and then shortens it
 * step by step until it fits. The two label_range functions give the largest range for a town or
 * an area. select_labels sorts the candidates and takes them greedily, so each label kept
 * restricts those after it. A name that cannot be spelled comes out as an empty text, which
 * select_labels passes over.
 */
#include "labels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace mapmake {

namespace {

// Plain spellings of U+00C0..U+024F; "?" marks a letter with none.
const char* const kLatin[] = {
    "A", "A",  "A",  "A",  "A",  "A",  "AE", "C",  "E",  "E",  "E",  "E",  "I",  "I", "I",  "I",
    "D", "N",  "O",  "O",  "O",  "O",  "O",  "",   "O",  "U",  "U",  "U",  "U",  "Y", "Th", "ss",
    "a", "a",  "a",  "a",  "a",  "a",  "ae", "c",  "e",  "e",  "e",  "e",  "i",  "i", "i",  "i",
    "d", "n",  "o",  "o",  "o",  "o",  "o",  "",   "o",  "u",  "u",  "u",  "u",  "y", "th", "y",
    "A", "a",  "A",  "a",  "A",  "a",  "C",  "c",  "C",  "c",  "C",  "c",  "C",  "c", "D",  "d",
    "D", "d",  "E",  "e",  "E",  "e",  "E",  "e",  "E",  "e",  "E",  "e",  "G",  "g", "G",  "g",
    "G", "g",  "G",  "g",  "H",  "h",  "H",  "h",  "I",  "i",  "I",  "i",  "I",  "i", "I",  "i",
    "I", "i",  "IJ", "ij", "J",  "j",  "K",  "k",  "k",  "L",  "l",  "L",  "l",  "L", "l",  "L",
    "l", "L",  "l",  "N",  "n",  "N",  "n",  "N",  "n",  "n",  "N",  "n",  "O",  "o", "O",  "o",
    "O", "o",  "OE", "oe", "R",  "r",  "R",  "r",  "R",  "r",  "S",  "s",  "S",  "s", "S",  "s",
    "S", "s",  "T",  "t",  "T",  "t",  "T",  "t",  "U",  "u",  "U",  "u",  "U",  "u", "U",  "u",
    "U", "u",  "U",  "u",  "W",  "w",  "Y",  "y",  "Y",  "Z",  "z",  "Z",  "z",  "Z", "z",  "s",
    "b", "B",  "?",  "?",  "?",  "?",  "O",  "C",  "c",  "D",  "D",  "?",  "?",  "?", "E",  "E",
    "E", "F",  "f",  "G",  "G",  "?",  "I",  "I",  "K",  "k",  "l",  "l",  "M",  "N", "n",  "O",
    "O", "o",  "?",  "?",  "P",  "p",  "R",  "?",  "?",  "Sh", "",   "t",  "T",  "t", "T",  "U",
    "u", "U",  "V",  "Y",  "y",  "Z",  "z",  "Z",  "Z",  "z",  "z",  "",   "",   "",  "",   "w",
    "",  "",   "",   "",   "DZ", "Dz", "dz", "LJ", "Lj", "lj", "NJ", "Nj", "nj", "A", "a",  "I",
    "i", "O",  "o",  "U",  "u",  "U",  "u",  "U",  "u",  "U",  "u",  "U",  "u",  "e", "A",  "a",
    "A", "a",  "?",  "?",  "G",  "g",  "G",  "g",  "K",  "k",  "O",  "o",  "O",  "o", "?",  "?",
    "j", "DZ", "Dz", "dz", "G",  "g",  "Hw", "W",  "N",  "n",  "A",  "a",  "?",  "?", "?",  "?",
    "A", "a",  "A",  "a",  "E",  "e",  "E",  "e",  "I",  "i",  "I",  "i",  "O",  "o", "O",  "o",
    "R", "r",  "R",  "r",  "U",  "u",  "U",  "u",  "S",  "s",  "T",  "t",  "Y",  "y", "H",  "h",
    "N", "d",  "OU", "ou", "Z",  "z",  "A",  "a",  "E",  "e",  "O",  "o",  "O",  "o", "O",  "o",
    "O", "o",  "Y",  "y",  "l",  "n",  "t",  "j",  "db", "qp", "A",  "C",  "c",  "L", "T",  "s",
    "z", "",   "",   "B",  "U",  "V",  "E",  "e",  "J",  "j",  "Q",  "q",  "R",  "r", "Y",  "y",
};

// Plain spellings of U+1E00..U+1EFF (Vietnamese and other extended Latin).
const char* const kLatinExtra[] = {
    "A", "a", "B", "b", "B", "b", "B",  "b", "C", "c", "D", "d", "D", "d", "D", "d", "D", "d", "D",
    "d", "E", "e", "E", "e", "E", "e",  "E", "e", "E", "e", "F", "f", "G", "g", "H", "h", "H", "h",
    "H", "h", "H", "h", "H", "h", "I",  "i", "I", "i", "K", "k", "K", "k", "K", "k", "L", "l", "L",
    "l", "L", "l", "L", "l", "M", "m",  "M", "m", "M", "m", "N", "n", "N", "n", "N", "n", "N", "n",
    "O", "o", "O", "o", "O", "o", "O",  "o", "P", "p", "P", "p", "R", "r", "R", "r", "R", "r", "R",
    "r", "S", "s", "S", "s", "S", "s",  "S", "s", "S", "s", "T", "t", "T", "t", "T", "t", "T", "t",
    "U", "u", "U", "u", "U", "u", "U",  "u", "U", "u", "V", "v", "V", "v", "W", "w", "W", "w", "W",
    "w", "W", "w", "W", "w", "X", "x",  "X", "x", "Y", "y", "Z", "z", "Z", "z", "Z", "z", "h", "t",
    "w", "y", "?", "?", "?", "?", "SS", "?", "A", "a", "A", "a", "A", "a", "A", "a", "A", "a", "A",
    "a", "A", "a", "A", "a", "A", "a",  "A", "a", "A", "a", "A", "a", "E", "e", "E", "e", "E", "e",
    "E", "e", "E", "e", "E", "e", "E",  "e", "E", "e", "I", "i", "I", "i", "O", "o", "O", "o", "O",
    "o", "O", "o", "O", "o", "O", "o",  "O", "o", "O", "o", "O", "o", "O", "o", "O", "o", "O", "o",
    "U", "u", "U", "u", "U", "u", "U",  "u", "U", "u", "U", "u", "U", "u", "Y", "y", "Y", "y", "Y",
    "y", "Y", "y", "?", "?", "?", "?",  "?", "?",
};

// Decodes one UTF-8 sequence at s[i]; returns 0xFFFFFFFF on a broken one.
uint32_t next_code_point(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The leading bits of the first byte give the number of bytes that follow: 110 one, 1110 two,
    // 11110 three. Anything else, such as a stray continuation byte, gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the string counts as broken. The extra 1 lets a single byte
    // pass at the last position. Stepping on by one byte keeps the caller's loop moving.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFFFFFF;
    }
    // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for one, two or three
    // bytes to follow. The bytes C3 B4 give 3, then 3 * 64 + 0x34 = 0xF4.
    uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = byte(i + static_cast<size_t>(k));
        if ((n >> 6) != 2) {
            // Stops on the offending byte without consuming it, since it may begin the next
            // character.
            i += static_cast<size_t>(k);
            return 0xFFFFFFFF;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// The tables are indexed by code point, so an entry must keep its position: one added or removed
// in the middle would shift every letter after it. 0xF4 reads kLatin[52], an "o". An empty string
// drops the character, while "?" makes to_ascii give up the whole name.
const char* spelling(uint32_t cp) {
    if (cp >= 0xC0 && cp <= 0x24F) return kLatin[cp - 0xC0];
    if (cp >= 0x1E00 && cp <= 0x1EFF) return kLatinExtra[cp - 0x1E00];
    switch (cp) {
        case 0xA0:
            return " ";
        case 0x2BB:
        case 0x2BC:
        case 0x2018:
        case 0x2019:
        case 0x2032:
        case 0xB4:
            return "'";
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
            return "-";
        case 0x300:
        case 0x301:
        case 0x302:
        case 0x303:
        case 0x304:
        case 0x306:
        case 0x307:
        case 0x308:
        case 0x30A:
        case 0x30B:
        case 0x30C:
        case 0x323:
        case 0x327:
        case 0x328:
            return "";  // a combining accent on the letter before it
        default:
            return "?";
    }
}

// Long names that the word rules below would shorten badly.
const std::pair<const char*, const char*> kShortNames[] = {
    {"United States of America", "USA"},
    {"United States", "USA"},
    {"United Kingdom", "UK"},
    {"Russian Federation", "Russia"},
    {"Dem. Rep. Congo", "DR Congo"},
    {"Democratic Republic of the Congo", "DR Congo"},
    {"Central African Rep.", "C. Afr. Rep."},
    {"Central African Republic", "C. Afr. Rep."},
    {"Bosnia and Herz.", "Bosnia"},
    {"Bosnia and Herzegovina", "Bosnia"},
    {"Dominican Rep.", "Dominican R."},
    {"Dominican Republic", "Dominican R."},
    {"Papua New Guinea", "Papua N.G."},
    {"United Arab Emirates", "UAE"},
    {"Trinidad and Tobago", "Trinidad"},
    {"Equatorial Guinea", "Eq. Guinea"},
    {"Eq. Guinea", "Eq. Guinea"},
    {"South Sudan", "S. Sudan"},
    {"S. Sudan", "S. Sudan"},
    {"Solomon Is.", "Solomon Is."},
    {"Falkland Is.", "Falklands"},
    {"Fr. S. Antarctic Lands", "Fr. S. Antarc"},
    {"W. Sahara", "W. Sahara"},
    {"Western Sahara", "W. Sahara"},
    {"Czechia", "Czechia"},
    {"Czech Republic", "Czechia"},
    {"North Macedonia", "N. Macedonia"},
    {"Macedonia", "Macedonia"},
    {"Côte d'Ivoire", "Ivory Coast"},
    {"Turkmenistan", "Turkmenistan"},
    {"Kyrgyzstan", "Kyrgyzstan"},
    {"Massachusetts", "Massachusett"},
    {"District of Columbia", "D.C."},
    {"Washington, D.C.", "Washington"},
    {"Frankfurt am Main", "Frankfurt"},
    {"Lexington-Fayette", "Lexington"},
    {"Rostov-na-Donu", "Rostov"},
    {"Petropavlovsk-Kamchatsky", "Petropavlovs"},
    {"Nizhniy Novgorod", "N. Novgorod"},
    {"Newfoundland and Labrador", "Newfoundland"},
    {"Northwest Territories", "NW Terr."},
    {"Prince Edward Island", "P.E.I."},
    {"New South Wales", "N.S.W."},
    {"Australian Capital Territory", "A.C.T."},
    {"Northern Territory", "N. Terr."},
    {"Western Australia", "W. Australia"},
    {"South Australia", "S. Australia"},
    {"Saint Petersburg", "St Petersbg"},
    {"Rio de Janeiro", "Rio de Jan."},
    {"Commonwealth of the Northern Mariana Islands", "N. Marianas"},
    {"Northern Mariana Islands", "N. Marianas"},
    {"United States Virgin Islands", "Virgin Is."},
};

// Word abbreviations for whatever is still longer than a label, tried in
// this order (the least telling words go first).
const std::pair<const char*, const char*> kShortWords[] = {
    {"City", ""},       {"of", ""},           {"the", ""},
    {"de", ""},         {"del", ""},          {"la", ""},
    {"and", "&"},       {"Beach", "Bch"},     {"Springs", "Spgs"},
    {"Heights", "Hts"}, {"Junction", "Jct"},  {"Saint", "St"},
    {"Sainte", "Ste"},  {"Mount", "Mt"},      {"Fort", "Ft"},
    {"Port", "Pt"},     {"Republic", "Rep."}, {"Democratic", "Dem."},
    {"Islands", "Is."}, {"Island", "I."},     {"Territory", "Terr."},
    {"Central", "C."},  {"Northern", "N."},   {"Southern", "S."},
    {"Eastern", "E."},  {"Western", "W."},    {"North", "N."},
    {"South", "S."},    {"East", "E."},       {"West", "W."},
    {"New", "N."},
};

// Skips words that a rule has blanked, so that no double space is left and the measured length is
// that of the final text.
std::string join_words(const std::vector<std::string>& words) {
    std::string joined;
    for (const auto& w : words)
        if (!w.empty()) joined += (joined.empty() ? "" : " ") + w;
    return joined;
}

// Shortens the words of a name, rule by rule, until it fits.
std::string shorten_words(const std::string& name) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < name.size()) {
        size_t j = name.find(' ', i);
        if (j == std::string::npos) j = name.size();
        if (j > i) words.push_back(name.substr(i, j - i));
        i = j + 1;
    }
    // The length is tested before each rule, so shortening stops at the first fit, but one rule
    // changes every matching word. "Virginia Beach" (14) becomes "Virginia Bch" (12), and "Salt
    // Lake City" loses "City".
    for (const auto& [longer, shorter] : kShortWords) {
        if (join_words(words).size() <= kLabelWidth) break;
        // A name of a single word is left alone, or a place called just "City" would vanish.
        // Blanked words still count in words.size().
        for (size_t k = 0; k < words.size(); ++k)
            if (words[k] == longer && (k > 0 || words.size() > 1)) words[k] = shorter;
    }
    return join_words(words);
}

// "Halle (Saale)" becomes "Halle": the bracketed part only tells places apart.
std::string without_brackets(const std::string& name) {
    size_t open = name.find(" (");
    if (open == std::string::npos || open == 0) return name;
    // Text after the closing bracket is kept; without a closing bracket everything from the
    // opening one on is dropped.
    size_t close = name.find(')', open);
    std::string rest = close == std::string::npos ? "" : name.substr(close + 1);
    return name.substr(0, open) + rest;
}

}  // namespace

std::string to_ascii(const std::string& utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        uint32_t cp = next_code_point(utf8, i);
        if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
            continue;
        }
        // Control characters, tabs and line breaks among them, become blanks, which label_text
        // then runs together.
        if (cp < 0x20 || cp == 0x7F) {
            out += ' ';
            continue;
        }
        const char* s = spelling(cp);
        // A real question mark was already copied above, so "?" here can only mean that there is
        // no spelling. Broken UTF-8 ends up here too, because 0xFFFFFFFF matches no case in
        // spelling. The whole name is given up rather than shown with gaps.
        if (s[0] == '?') return {};
        out += s;
    }
    return out;
}

std::string label_text(const std::string& utf8_name, bool upper_case) {
    // The table is searched before the conversion because it holds a key with an accent. The whole
    // name must match exactly, and the replacement goes through the same steps as any other name.
    std::string name = utf8_name;
    for (const auto& [longer, shorter] : kShortNames)
        if (name == longer) {
            name = shorter;
            break;
        }
    std::string ascii = to_ascii(name);
    // The map file ends a label's text at a comma; blanks run together.
    std::string clean;
    for (char c : ascii) {
        if (c == ',' || c == ';') c = ' ';
        // Drops blanks at the start and after another blank, so "A, B" becomes "A B".
        if (c == ' ' && (clean.empty() || clean.back() == ' ')) continue;
        clean += c;
    }
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    // Each step runs only while the text is still too long, and the plain cut comes last. "Halle
    // (Saale)" has 13 characters and becomes "Halle", while a bracketed name of 12 or fewer keeps
    // its brackets.
    if (clean.size() > kLabelWidth) clean = without_brackets(clean);
    if (clean.size() > kLabelWidth) clean = shorten_words(clean);
    // The cut can fall just after a word: "Santa Maria Capua Vetere" is cut to "Santa Maria " with
    // a blank at the end, so blanks are trimmed a second time.
    if (clean.size() > kLabelWidth) clean.resize(kLabelWidth);
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    // Capitals come last because the word rules and the table of names match mixed case only.
    if (upper_case)
        for (char& c : clean)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return clean;
}

float label_range_for_population(double population) {
    // Roughly: a town of 10000 at 64 miles, doubling per threefold growth.
    struct Step {
        double people;
        float range;
    };
    // The first step that is reached wins, so the thresholds must stay in falling order. 450000
    // people pass over 1e6 and get 512; fewer than 3000 get the 16 below.
    static const Step steps[] = {{5e6, 4096},  {2e6, 2048}, {1e6, 1024}, {300e3, 512},
                                 {100e3, 256}, {30e3, 128}, {10e3, 64},  {3e3, 32}};
    for (const Step& s : steps)
        if (population >= s.people) return s.range;
    return 16;
}

// Gives the largest power of two that does not exceed three times the square root of the area,
// kept within 8 and 8192. An area of 10000 gives r = 300 and so 256; a negative area counts as 0
// and gives 8.
float label_range_for_area(double area_nm2) {
    // A name is worth printing while the area spans a useful part of the screen.
    double r = 3.0 * std::sqrt(std::max(area_nm2, 0.0));
    float range = 8;
    while (range * 2 <= r && range < 8192) range *= 2;
    return range;
}

namespace {

// The largest range at which the texts of two labels stay clear of each
// other on the screen: one text row apart, or far enough apart sideways for
// the eastern one's text (printed to the left of its point). Distances on
// the screen shrink as the range grows, so every smaller range is clear too.
double clear_range(const MapLabel& a, const LabelCandidate& b, double cos_lat) {
    // Pixels are this factor times the distance divided by the range, so dividing by the pixels
    // needed gives the range at which the labels just clear. 48 nm down is 8000 / 16 = 500. 48 nm
    // across with a text of 10 characters is about 10971 / 96 = 114.
    constexpr double kPixelsPerNmDown = 10000.0 / 60.0;  // times 1 / range
    constexpr double kPixelsPerNmAcross = kPixelsPerNmDown * 1.3714286;
    const double down_nm = std::fabs(a.at.lat - b.at.lat) * 60.0;
    const double across_nm = std::fabs(a.at.lon - b.at.lon) * 60.0 * cos_lat;
    const size_t east_len = a.at.lon > b.at.lon ? a.text.size() : b.text.size();
    const double by_rows = down_nm * kPixelsPerNmDown / 16.0;
    const double by_width =
        across_nm * kPixelsPerNmAcross / (8.0 * static_cast<double>(east_len) + 16.0);
    // Clearance in one direction is enough, hence the larger of the two.
    return std::max(by_rows, by_width);
}

float power_of_two_at_most(double r) {
    float p = 0.125f;
    while (p * 2 <= r && p < 8192) p *= 2;
    return p;
}

}  // namespace

std::vector<MapLabel> select_labels(std::vector<LabelCandidate> candidates, const Box& box,
                                    double range_nm, double cos_lat) {
    // The order decides who wins, since a label once taken is never removed or changed. The text
    // as last key makes the choice independent of the input order for candidates that differ in
    // any of these keys.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const LabelCandidate& a, const LabelCandidate& b) {
                         if (a.max_range != b.max_range) return a.max_range > b.max_range;
                         if (a.area != b.area) return a.area;
                         if (a.size != b.size) return a.size > b.size;
                         return a.text < b.text;
                     });
    // However close in it is seen, a map's names keep this far apart.
    const double map_spacing = range_nm / 20.0;
    std::vector<MapLabel> out;
    for (const LabelCandidate& c : candidates) {
        if (out.size() >= kMaxLabels) break;
        if (c.text.empty() || !box.contains(c.at)) continue;
        float range = c.max_range;
        for (const MapLabel& l : out) {
            // The same text is taken only once per map, however far apart the two places are.
            // Range 0 marks the candidate as rejected, and the final test then drops it.
            if (l.text == c.text || plane_distance_nm(l.at, c.at, cos_lat) < map_spacing) {
                range = 0;
                break;
            }
            // A name that would overprint a larger one is shown only closer in.
            double clear = clear_range(l, c, cos_lat);
            // A clash matters only at ranges where both labels would show. With l shown up to
            // 1024, c up to 512 and a clear range of 300, c is lowered to 256. If l shows only up
            // to 256, c keeps its 512.
            if (clear < std::min<double>(l.max_range, range))
                range = std::min(range, power_of_two_at_most(clear));
        }
        // Only accepted labels enter out, so a rejected candidate blocks nobody. Because ranges
        // may have been lowered, out is not necessarily in falling order of max_range.
        if (range >= kSmallestLabelRange) out.push_back({c.text, c.at, range});
    }
    return out;
}

}  // namespace mapmake
