// --keys: scripted keys come out of the keyboard at their times on the
// program's clock, between the keys of the real keyboard underneath.
#include "platform/scripted_keyboard.h"

#include <gtest/gtest.h>

namespace {

// Records how long it was asked to wait.
class WaitingKeyboard : public FakeKeyboard {
  public:
    void wait(int max_ms) override { waits.push_back(max_ms); }
    std::vector<int> waits;
};

TEST(ScriptedKeys, TextBecomesKeys) {
    struct Case {
        const char* text;
        std::vector<std::string> keys;
    } cases[] = {
        {"", {}},
        {"P", {"P"}},
        {"hp ", {"h", "p", " "}},
        {"S{Enter}", {"S", "\r"}},
        {"{esc}{TAB}{Backspace}{Space}", {"\x1b", "\t", "\b", " "}},
        {"{F1}{F10}{Up}{PgDn}{Del}",
         {extended_key(scan::F1), extended_key(scan::F10), extended_key(scan::Up),
          extended_key(scan::PgDn), extended_key(scan::Del)}},
        {"{Ctrl-D}{ctrl-x}{Alt-M}", {"\x04", "\x18", extended_key(scan::alt_letter('M'))}},
        {"{{}", {"{", "}"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> keys;
        std::string error;
        EXPECT_TRUE(parse_scripted_keys(c.text, keys, error)) << c.text << ": " << error;
        EXPECT_EQ(keys, c.keys) << c.text;
    }
    for (const char* bad : {"{Return}", "P{F1", "{}", "{Ctrl-1}", "{Shift-A}"}) {
        std::vector<std::string> keys;
        std::string error;
        EXPECT_FALSE(parse_scripted_keys(bad, keys, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(ScriptedKeys, KeysComeAtTheirTimesBetweenTheRealOnes) {
    FakeClock clock;
    WaitingKeyboard real;
    real.set_closes_when_empty(false);
    ScriptedKeyboard keys(real, clock, {"h", "p"}, 2.0f, 0.5f);

    real.type("x");
    EXPECT_EQ(keys.inkey(), "x");  // the real keyboard's key: nothing scripted is due yet
    EXPECT_EQ(keys.inkey(), "");
    keys.wait(1000);  // wakes when the first scripted key is due
    clock.advance(1.75f);
    keys.wait(1000);
    EXPECT_EQ(keys.inkey(), "");
    clock.advance(0.25f);
    real.type("y");
    EXPECT_EQ(keys.inkey(), "h");  // due: before the real key
    EXPECT_EQ(keys.inkey(), "y");
    EXPECT_EQ(keys.inkey(), "");
    clock.advance(0.5f);
    EXPECT_FALSE(keys.closed());
    EXPECT_EQ(keys.inkey(), "p");
    EXPECT_EQ(keys.pending(), 0u);
    keys.wait(40);
    EXPECT_EQ(real.waits, (std::vector<int>{1000, 250, 40}));
}

TEST(ScriptedKeys, TimeRunsOnPastMidnight) {
    FakeClock clock;
    clock.set(2026, 12, 31, 86399.0f);
    FakeKeyboard real;
    ScriptedKeyboard keys(real, clock, {"L"}, 3.0f, 0.5f);
    EXPECT_FALSE(keys.closed());  // the script has keys to come
    clock.advance(2.0f);          // 00:00:01, the clock's seconds start again
    EXPECT_EQ(keys.inkey(), "");
    clock.advance(1.0f);
    EXPECT_EQ(keys.inkey(), "L");
    EXPECT_TRUE(keys.closed());  // the script is done and the real keyboard is closed
}

}  // namespace
