/*
 * Looks up each character's pattern, plays it on the speaker unit by unit and adds up the length
 * in clock ticks, then waits that long. Silence is played as an inaudible tone, so sound and gaps
 * pass through the same speaker queue in order.
 */
#include "transmit/morse.h"

#include <array>
#include <cctype>

#include "core/prompts.h"
#include "core/wait.h"

namespace {

constexpr float kToneHz = 800;
constexpr float kSilentHz = 20000;  // above hearing: keeps the timing
constexpr float kCharacterGap = 3;  // ticks, whatever the speed
constexpr float kTicksPerSecond = 18.2f;

// A dash is three "-" in a row and a dot is one, with a blank between them: "- ---" is A, five
// units long.
struct Entry {
    char c;
    const char* pattern;
};

constexpr std::array<Entry, 42> kTable{{
    {' ', "        "},
    {'A', "- ---"},
    {'B', "--- - - -"},
    {'C', "--- - --- -"},
    {'D', "--- - -"},
    {'E', "-"},
    {'F', "- - --- -"},
    {'G', "--- --- -"},
    {'H', "- - - -"},
    {'I', "- -"},
    {'J', "- --- --- ---"},
    {'K', "--- - ---"},
    {'L', "- --- - -"},
    {'M', "--- ---"},
    {'N', "--- -"},
    {'O', "--- --- ---"},
    {'P', "- --- --- -"},
    {'Q', "--- --- - ---"},
    {'R', "- --- -"},
    {'S', "- - -"},
    {'T', "---"},
    {'U', "- - ---"},
    {'V', "- - - ---"},
    {'W', "- --- ---"},
    {'X', "--- - - ---"},
    {'Y', "--- - --- ---"},
    {'Z', "--- --- - -"},
    {'.', "- --- - --- - ---"},
    {',', "--- --- - - --- ---"},
    {'=', "--- - - - ---"},
    {'/', "--- - - --- -"},
    {'1', "- --- --- --- ---"},
    {'2', "- - --- --- ---"},
    {'3', "- - - --- ---"},
    {'4', "- - - - ---"},
    {'5', "- - - - -"},
    {'6', "--- - - - -"},
    {'7', "--- --- - - -"},
    {'8', "--- --- --- - -"},
    {'9', "--- --- --- --- -"},
    {'0', "--- --- --- --- ---"},
    {'?', "- - --- --- - -"},
}};

}  // namespace

const char* morse_pattern(char c) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a char above 127 can have.
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Entry& e : kTable) {
        if (e.c == u) return e.pattern;
    }
    return nullptr;
}

void send_morse(Program& p, std::string_view text, float speed) {
    Display& d = p.io.display;
    d.locate(1, 60);
    d.print(" Paused - Sending CW", false);
    d.box(404, 0, d.width() - 1, row_line(p, 1) - 1, 14);
    d.present();
    // At speed 30 a unit is 2 ticks, so A takes 5 * 2 + 3 = 13 ticks, about 0.7 seconds.
    const float unit = speed / 15.0f;
    float ticks = 0;
    const int n = static_cast<int>(text.size());
    for (int i = 1; i <= n; ++i) {
        // A beacon entry's heard time and stamp are not sent; a message
        // entry has its ":" as the 14th character and is sent whole.
        if (i == 13 && (n < 14 || text[13] != ':')) i = 29;
        // The jump to 29 bypasses the loop's own test, so without this a short text would be read
        // past its end.
        if (i > n) break;
        const char* pattern = morse_pattern(text[static_cast<std::size_t>(i - 1)]);
        // A character without a pattern adds neither tone nor gap.
        if (!pattern) continue;
        for (const char* c = pattern; *c; ++c) {
            p.io.speaker.tone(*c == '-' ? kToneHz : kSilentHz, unit);
            ticks += unit;
        }
        p.io.speaker.tone(kSilentHz, kCharacterGap);
        ticks += kCharacterGap;
    }
    // The tones play in the background; the program waits until they end.
    wait_seconds(p, ticks / kTicksPerSecond);
}
