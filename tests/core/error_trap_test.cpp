/*
 * Checks what the error trap does with an error code: show a word on row 1, sound two tones, and
 * tell the caller to resume or retry. Codes it does not know end the program by throwing
 * ProgramEnded after a dump. with_error_trap goes one step further and repeats an operation whose
 * code calls for a retry, up to a limit. Each case gets its own Harness, so no screen text or tone
 * carries over.
 */
#include "core/error_trap.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

struct TrapCase {
    int code;
    TrapAction action;
    const char* row1_from_60;  // what row 1 shows from column 60 (file name "\CFIG313.TKO")
    bool tones;
};

// The codes to resume after sound the tones; the two to be retried stay silent. 62 sounds them but
// writes nothing.
TEST(ErrorTrap, EachKnownCodeShowsItsWordAndSaysWhatToDo) {
    const TrapCase cases[] = {
        {53, TrapAction::Resume, "\\CFIG313.TKO-NotFound", true},
        {52, TrapAction::Resume, "\\CFIG313.TKO-Bad#", true},
        {64, TrapAction::Resume, "\\CFIG313.TKO-BadName", true},
        {62, TrapAction::Resume, "", true},
        {76, TrapAction::Resume, "ERROR! Check your TEK", true},  // runs on into row 2
        {57, TrapAction::Retry, "  I/O-glitch-", false},
        {69, TrapAction::Retry, " Comm-buffer-overflow", false},
    };
    for (const TrapCase& c : cases) {
        SCOPED_TRACE("error " + std::to_string(c.code));
        Harness h;
        // Must be set before the trap runs, since the words for 53, 52 and 64 are put behind this
        // name.
        h.core().CurrentFileName = "\\CFIG313.TKO";
        EXPECT_EQ(error_trap(h.program(), c.code), c.action);
        EXPECT_EQ(h.core().LastErrorCode, c.code);
        // The expected text is filled up to the 21 columns from 60 to 80, so leftover characters
        // behind the word would fail too.
        EXPECT_EQ(h.row_text(1, 60, 80),
                  std::string(c.row1_from_60) +
                      std::string(21 - std::string(c.row1_from_60).size(), ' '));
        // ASSERT, because the lines below index into the tones.
        ASSERT_EQ(h.tones().size(), c.tones ? 2u : 0u);
        if (c.tones) {
            EXPECT_EQ(h.tones()[0].frequency, 800.0f);
            EXPECT_EQ(h.tones()[0].ticks, 3.0f);
            EXPECT_EQ(h.tones()[1].frequency, 400.0f);
            EXPECT_EQ(h.tones()[1].ticks, 3.0f);
        }
    }
}

TEST(ErrorTrap, PathNotFoundShowsTheWholeWarning) {
    Harness h;
    error_trap(h.program(), 76);
    // The warning has 37 characters: 21 fit on row 1 and the other 16 run on at the start of row
    // 2.
    EXPECT_EQ(h.row_text(1, 60, 80) + h.row_text(2, 1, 16),
              "ERROR! Check your TEKO SUBDIRECTORIES");
}

TEST(ErrorTrap, QuietSilencesTheTones) {
    Harness h;
    h.settings().Quiet = kTrue;
    h.core().CurrentFileName = "MAPLIST.tko";
    EXPECT_EQ(error_trap(h.program(), 53), TrapAction::Resume);
    EXPECT_TRUE(h.tones().empty());
    EXPECT_EQ(h.row_text(1, 60, 80), "MAPLIST.tko-NotFound ");
}

// The same code 69 writes "Comm-buffer-overflow" when this setting is off.
TEST(ErrorTrap, OverflowWhileGpsOnSensorPortIsRetriedSilently) {
    Harness h;
    h.settings().GpsOnSensorPort = kTrue;
    EXPECT_EQ(error_trap(h.program(), 69), TrapAction::Retry);
    EXPECT_EQ(h.core().LastErrorCode, 69);
    EXPECT_EQ(h.row(1), std::string(80, ' '));
    EXPECT_TRUE(h.tones().empty());
}

TEST(ErrorTrap, RetriedOperationGivesUpAfterItsTries) {
    Harness h;
    int calls = 0;
    EXPECT_EQ(with_error_trap(h.program(),
                              [&] {
                                  ++calls;
                                  return 57;
                              }),
              57);
    // Three calls in all, the first included; then the last code is handed back to the caller.
    EXPECT_EQ(calls, 3);
    calls = 0;
    // The first call returns 69 and the second 0, so success ends the repeats early.
    EXPECT_EQ(with_error_trap(h.program(), [&] { return ++calls < 2 ? 69 : 0; }), 0);
    EXPECT_EQ(calls, 2);
}

TEST(ErrorTrap, UnknownErrorDumpsAndEndsAfterEnter) {
    // 2 has a word of its own on row 1, yet it ends the program just as 11 and 999 do.
    for (int code : {2, 11, 999}) {
        SCOPED_TRACE("error " + std::to_string(code));
        Harness h;
        h.core().LastLine = "N0CALL>TEKO:last line";
        h.display.locate(3, 1);
        // The x comes first and must be passed over; if any key would do, the Return would still
        // be pending.
        h.type("x\r");
        bool ended = false;
        // Caught by hand so that the exit status can be looked at; it must not be 0, which would
        // report success.
        try {
            error_trap(h.program(), code);
        } catch (const ProgramEnded& e) {
            ended = true;
            EXPECT_NE(e.exit_status, 0);
        }
        EXPECT_TRUE(ended);
        EXPECT_EQ(h.keyboard.pending(), 0u) << "waits for Enter, not any key";
        EXPECT_EQ(h.tones().size(), 2u);
        EXPECT_EQ(h.core().LastErrorCode, code);
        const std::string s = h.screen();
        EXPECT_NE(s.find("TEKO error number = " + std::to_string(code) + ".  Here are Variables:"),
                  std::string::npos)
            << s;
        for (const char* label :
             {"\nLM,PM:", "\na,I,J,K:", "\nX,Y,X1,Y1", "\nA$ N0CALL>TEKO:last line",
              "\nOOOPS!  Sorry, Found a bug!.  Hit RETURN to return to DOS"})
            EXPECT_NE(s.find(label), std::string::npos) << label << "\n" << s;
        if (code == 2) {
            EXPECT_EQ(h.row_text(1, 60, 71), "SYNTAX-error");
        }
    }
}

}  // namespace
