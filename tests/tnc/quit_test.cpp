#include "tnc/quit.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "core/error_trap.h"
#include "sim_station.h"
#include "support/harness.h"

namespace {

// A station whose TNC is open on COM1:.
struct QuitFixture {
    QuitFixture() { h.station_on_com1("N0TKO", "4000.00N/07500.00W/"); }
    Harness h;
};

// RESTORE.TNC is present so that an unwanted handover would show up in the written bytes.
TEST(Quit, AnyOtherKeyGoesBackWithoutTouchingTheTnc) {
    QuitFixture f;
    f.h.write_file("RESTORE.TNC", "my settings\r\nECHO ON\r\n");
    f.h.type("x");
    quit_program(f.h.program());
    EXPECT_EQ(f.h.com1.written(), "");
    EXPECT_EQ(text::rtrim(f.h.row(1)), "TEKO HAS RESUMED PROCESSING...");
}

TEST(Quit, QHandsTheTncBackAndEndsTheProgram) {
    struct Case {
        const char* name;
        const char* via;
        const char* beacon_answer;
        // The literals are split after \x03 because a hex escape takes in every hex digit that
        // follows, and the B of "B E" is one.
        const char* written;
    } cases[] = {
        {"default beacon", "RELAY", "\r",
         "\x03"
         "B E 120\rECHO ON\rMON OFF\r"},
        {"silenced beacon", "RELAY,WIDE", "0\r",
         "\x03"
         "B E 0\rECHO ON\rMON OFF\r"},
        {"gateway path", "RELAY,GATE", "\r",
         "\x03"
         "B E 120\rUN TEKO VIA RELAY\rECHO ON\rMON OFF\r"},
    };
    for (const auto& c : cases) {
        QuitFixture f;
        // Only the path with GATE brings a UN command: RELAY,GATE is handed back as RELAY, while
        // RELAY,WIDE stays as it is.
        f.h.settings().ViaPath = c.via;
        f.h.write_file("RESTORE.TNC", "my own TNC settings\r\nECHO ON\r\nMON OFF\r\n");
        f.h.type("Q");
        f.h.type(c.beacon_answer);
        EXPECT_THROW(quit_program(f.h.program()), ProgramEnded) << c.name;
        EXPECT_EQ(f.h.com1.written(), c.written) << c.name;
        EXPECT_TRUE(f.h.screen_contains("TEKO  has modified the following TNC parameters"))
            << c.name;
    }
}

TEST(Quit, MissingRestoreFileStillQuits) {
    QuitFixture f;
    f.h.fs().make_folder("BAKS");
    f.h.type("q\r");
    EXPECT_THROW(quit_program(f.h.program()), ProgramEnded);
    EXPECT_EQ(f.h.program().core.LastErrorCode, 53);
    EXPECT_EQ(f.h.com1.written(),
              "\x03"
              "B E 120\r");
    // The notice is on the screen the operator answers the beacon question on.
    EXPECT_EQ(f.h.row_text(21, 2, 31), "File RESTORE.TNC not found!...");
    EXPECT_TRUE(f.h.screen_contains("To SILENCE your BEACON, enter 0."));
}

TEST(Quit, MissingRestoreFileIsShownBelowTheQuitNotice) {
    // After a quit asked from outside too; and only when the file is missing.
    {
        QuitFixture f;
        EXPECT_THROW(quit_without_questions(f.h.program()), ProgramEnded);
        EXPECT_EQ(f.h.row_text(21, 2, 31), "File RESTORE.TNC not found!...");
    }
    {
        QuitFixture f;
        f.h.write_file("RESTORE.TNC", "my settings\r\nECHO ON\r\n");
        f.h.type("q\r");
        EXPECT_THROW(quit_program(f.h.program()), ProgramEnded);
        EXPECT_FALSE(f.h.screen_contains("RESTORE.TNC not found"));
    }
}

// Each command handed to the TNC at quit, Ctrl-C included, is followed by its
// pause before the next one goes, so that a slow TNC misses none.
TEST(Quit, EveryCommandIsFollowedByItsPause) {
    for (const bool ask : {true, false}) {
        SimStation s;
        s.p().settings.ViaPath = "RELAY,GATE";
        s.h.write_file("RESTORE.TNC", "my settings\r\nECHO ON\r\nMON ON\r\n");
        if (ask) s.h.type("q\r");
        if (ask) {
            EXPECT_THROW(quit_program(s.p()), ProgramEnded);
        } else {
            EXPECT_THROW(quit_without_questions(s.p()), ProgramEnded);
        }
        const auto& w = s.port->writes;
        const std::vector<std::pair<std::string, double>> expected = {
            {"\x03", 0.04}, {"B E 120\r", 0.05}, {"UN TEKO VIA RELAY\r", 0.04},
            {"ECHO ON\r", 0.04}, {"MON ON\r", 0.04}};
        ASSERT_EQ(w.size(), expected.size()) << s.take_written();
        for (std::size_t i = 0; i < w.size(); ++i) {
            EXPECT_EQ(w[i].second, expected[i].first) << i;
            const double next = i + 1 < w.size() ? w[i + 1].first : s.h.now();
            EXPECT_GE(next - w[i].first, expected[i].second - 1e-4)
                << (ask ? "Q: " : "from outside: ") << "after " << expected[i].first;
        }
    }
}

// A request to end from outside: the TNC is handed back as after "Q" with the
// default beacon, no key is asked for, and a file left open is no hindrance.
TEST(Quit, WithoutQuestionsHandsTheTncBackWithTheDefaults) {
    struct Case {
        const char* name;
        bool restore;
        bool channel_open;
        const char* written;
    } cases[] = {
        {"with RESTORE.TNC", true, false,
         "\x03"
         "B E 120\rECHO ON\r"},
        {"RESTORE.TNC was open in a dialogue", true, true,
         "\x03"
         "B E 120\rECHO ON\r"},
        {"without RESTORE.TNC", false, false,
         "\x03"
         "B E 120\r"},
    };
    for (const auto& c : cases) {
        QuitFixture f;
        if (c.restore) f.h.write_file("RESTORE.TNC", "my settings\r\nECHO ON\r\n");
        // Channel 3 holds the file open, as a dialogue interrupted halfway would leave it.
        if (c.channel_open) f.h.program().io.files.open("RESTORE.TNC", OpenMode::Input, 3);
        f.h.type("x");  // a key typed meanwhile is not taken as an answer
        EXPECT_THROW(quit_without_questions(f.h.program()), ProgramEnded) << c.name;
        EXPECT_EQ(f.h.com1.written(), c.written) << c.name;
        // Reading the key back shows that it was neither used nor thrown away.
        EXPECT_EQ(f.h.program().io.keyboard.inkey(), "x") << c.name;
    }
}

// Silence counts as a refusal, not as the consent that quit_without_questions takes for granted.
TEST(Quit, NoAnswerAtAllGoesBack) {
    QuitFixture f;
    quit_program(f.h.program());  // the keyboard can send no keys: nothing happens
    EXPECT_EQ(f.h.com1.written(), "");
}

TEST(Quit, RestoreFilesThatAreNoListOfSettings) {
    std::string many = "title\r\n";
    for (int i = 0; i < 10000; ++i) many += "ECHO ON\r\n";
    const std::string binary =
        std::string("title\r\nECHO ON\r\n\x01\x02\x03\xff\x00zz\r\n", 24) + "MON OFF\r\n";
    struct Case {
        const char* name;
        std::string contents;
        std::string restore_written;  // after "B E 120"
        const char* notice;
    } cases[] = {
        {"empty", "", "", "RESTORE.TNC is empty: no TNC settings were sent."},
        {"title only", "my settings\r\n", "", ""},
        {"binary", binary, "ECHO ON\r", "RESTORE.TNC is not a text file"},
        {"10,000 lines", many, "", "only the first 500 were sent."},
        // No TNC takes a command that long: it is not sent cut short, and
        // the lines after it are.
        {"a very long line", "title\r\n" + std::string(5000, 'X') + "\r\nECHO ON\r\n",
         "ECHO ON\r", "RESTORE.TNC: 1 line longer than 250 characters not sent"},
        {"a title line of two megabytes", std::string(2u << 20, 'T') + "\r\nECHO ON\r\n",
         "ECHO ON\r", ""},
    };
    for (const auto& c : cases) {
        QuitFixture f;
        f.h.write_file("RESTORE.TNC", c.contents);
        f.h.type("Q\r");
        const float start = f.h.now();
        EXPECT_THROW(quit_program(f.h.program()), ProgramEnded) << c.name;
        std::string written = f.h.com1.written();
        ASSERT_EQ(written.substr(0, 9),
                  "\x03"
                  "B E 120\r")
            << c.name;
        written = written.substr(9);
        if (std::string(c.name) == "10,000 lines") {
            std::string expected;
            for (int i = 0; i < 500; ++i) expected += "ECHO ON\r";
            EXPECT_EQ(written, expected) << c.name;
            EXPECT_LT(f.h.now() - start, 30) << "the quit does not hold for minutes";
        } else {
            EXPECT_EQ(written, c.restore_written) << c.name;
        }
        if (*c.notice) {
            EXPECT_TRUE(f.h.screen_contains(c.notice)) << c.name;
        }
    }
}

}  // namespace
