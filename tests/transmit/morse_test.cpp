/*
 * Plays texts through send_morse on a simulated station and compares the tones its speaker
 * recorded with code worked out here. as_units writes the recorded tones as a string of marks,
 * expected_units builds the same kind of string from the table, and the tests compare the two. The
 * last test goes the longer way, from a packet heard to the tones of its log entry.
 */
#include "transmit/morse.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "base/text.h"
#include "core/commands.h"
#include "support/harness.h"

namespace {

// The tones as units: "-" tone, "." silence, "|" the gap after a character.
std::string as_units(const std::vector<FakeSpeaker::Tone>& tones, float unit) {
    // A dah has no mark of its own: it is three tones of one unit in a row, so D reads ---.-.-|
    // here.
    std::string out;
    for (const auto& t : tones) {
        if (t.frequency == 800.0f && t.ticks == unit) {
            out += '-';
        } else if (t.frequency == 20000.0f && t.ticks == 3.0f) {
            out += '|';
        } else if (t.frequency == 20000.0f && t.ticks == unit) {
            out += '.';
        } else {
            // A tone of another pitch or length gets a mark that expected_units does not produce,
            // so a comparison of whole strings fails on it.
            out += '?';
        }
    }
    return out;
}

// International Morse code in dots and dashes, written out here and not taken
// from the program's table.
struct Code {
    char c;
    const char* code;
};
constexpr Code kCodes[] = {
    {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},    {'E', "."},
    {'F', "..-."},   {'G', "--."},    {'H', "...."},   {'I', ".."},     {'J', ".---"},
    {'K', "-.-"},    {'L', ".-.."},   {'M', "--"},     {'N', "-."},     {'O', "---"},
    {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},    {'S', "..."},    {'T', "-"},
    {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},   {'Y', "-.--"},
    {'Z', "--.."},   {'.', ".-.-.-"}, {',', "--..--"}, {'=', "-...-"},  {'/', "-..-."},
    {'1', ".----"},  {'2', "..---"},  {'3', "...--"},  {'4', "....-"},  {'5', "....."},
    {'6', "-...."},  {'7', "--..."},  {'8', "---.."},  {'9', "----."},  {'0', "-----"},
    {'?', "..--.."},
};

// The units a character sounds as: a dit one unit of tone, a dah three, one
// unit of silence between them, then the gap; a blank is eight silent units.
// Characters without a code are silent.
std::string expected_units(const std::string& characters) {
    std::string out;
    for (const char ch : characters) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (c == ' ') {
            out += "........|";
            continue;
        }
        for (const Code& k : kCodes) {
            if (k.c != c) continue;
            for (const char* e = k.code; *e; ++e) {
                // Silence goes in front of an element unless it is the first: N, a dah and a dit,
                // becomes ---.-| with nothing between the dit and the gap.
                if (e != k.code) out += '.';
                out += *e == '.' ? "-" : "---";
            }
            out += '|';
        }
    }
    return out;
}

TEST(Morse, EveryCharacterSoundsItsCode) {
    std::string all = " ";
    for (const Code& k : kCodes) all += k.c;
    for (const char c : all + "abcxyz:-*") {
        // A new station for each character, so the tones compared are those of this character
        // alone.
        Harness h;
        send_morse(h.program(), std::string(1, c), 15);
        EXPECT_EQ(as_units(h.tones(), 1), expected_units(std::string(1, c))) << c;
    }
}

TEST(Morse, DeN0call) {
    Harness h;
    send_morse(h.program(), "de N0CALL", 15);
    // Spelled out by hand, so this case does not lean on expected_units.
    EXPECT_EQ(
        as_units(h.tones(), 1),
        "---.-.-|-|........|---.-|---.---.---.---.---|---.-.---.-|-.---|-.---.-.-|-.---.-.-|");
    EXPECT_EQ(h.row_text(1, 60, 79), " Paused - Sending CW");
}

TEST(Morse, BeaconEntrySkipsItsTimesAndMessageEntryIsWhole) {
    struct Case {
        const char* name;
        std::string text;
        std::string played;  // the characters that sound
    } cases[] = {
        {"beacon", "de W1ABC     221200 z221200/Hello", "de W1ABC    Hello"},
        {"message", "de W1ABC     :Hi there", "de W1ABC     Hi there"},
        {"short", "de AB", "de AB"},
    };
    for (const auto& c : cases) {
        Harness h;
        send_morse(h.program(), c.text, 15);
        EXPECT_EQ(as_units(h.tones(), 1), expected_units(c.played)) << c.name;
    }
}

TEST(Morse, UnitLengthFollowsTheSpeedAndTheProgramWaits) {
    for (const float speed : {15.0f, 30.0f, 7.5f}) {
        Harness h;
        const float start = h.now();
        send_morse(h.program(), "e", speed);
        ASSERT_EQ(h.tones().size(), 2u);
        EXPECT_EQ(h.tones()[0].ticks, speed / 15) << speed;
        EXPECT_EQ(h.tones()[1].ticks, 3) << speed;
        // The wait is the tone plus the gap at 18.2 ticks a second: at speed 30 it is (2 + 3) /
        // 18.2, about 0.27 seconds. The gap stays at 3 ticks whatever the speed.
        EXPECT_NEAR(h.now() - start, (speed / 15 + 3) / 18.2f, 0.03f) << speed;
    }
}

TEST(Morse, NewLogEntriesAnnouncedOnlyWithTheSwitchOn) {
    for (const bool on : {false, true}) {
        Harness h;
        h.station_on_com1("N0TKO", "4000.00N/07500.00W/");
        h.settings().CwAnnounce = flag(on);
        h.settings().Quiet = kTrue;
        h.hear("W1ABC>TEKO:z221158/Hello");
        h.run_for(0.5f);
        // The entry is logged with the switch on or off; the announcement alone depends on it.
        ASSERT_EQ(h.program().tables.LogPosition, 1) << on;
        std::string played = as_units(h.tones(), 1);
        EXPECT_EQ(played.find(expected_units("de W1ABC    Hello")) != std::string::npos, on)
            << played;
        if (!on) {
            EXPECT_EQ(played.find('-'), std::string::npos) << played;
        }
    }
}

}  // namespace
