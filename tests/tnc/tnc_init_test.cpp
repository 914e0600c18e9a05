/*
 * Sets up the simulated TNC for each dialect and band, switches its alias and runs the beacon
 * cycle, comparing the exact bytes sent with the settings and frames that result. Set-up reads the
 * dialect, band and path from the settings, so a test changes those before calling
 * initialise_tnc(). Its answers stay unread in the input; the beacon tests flush them first, since
 * the cycle looks for the TNC's own answer there. Own position tests work on PositList[0], whose
 * comment field starts at column 45.
 */
#include "tnc/tnc_init.h"

#include <gtest/gtest.h>

#include "core/commands.h"
#include "core/tnc_reply.h"
#include "sim_station.h"
#include "transmit/senders.h"

namespace {

// The part shared by all four set-ups. The dialect's commands come before it; the band's commands,
// the alias and conv come after it.
constexpr const char* kCommon =
    "Echo off\rFLow off\rPACLen 128\rMSTamp off\rMRPT ON\rHEA off\rUN TEKO via RELAY\r"
    "DIGi on\rB E 0\r";

TEST(InitialiseTnc, BothDialectsAndBothBands) {
    struct Case {
        const char* name;
        bool aea, hf;
        std::string written;
        // The alias as the TNC stores it: "MYA echo" is sent in lower case and reads back as ECHO.
        const char* alias;
    } cases[] = {
        {"TAPR on VHF", false, false,
         std::string("\x03SCR 0\rLFadd off\rAUTOLF off\rMCOM off\rMON ON\r") + kCommon +
             "MYA RELAY\rconv\r",
         "RELAY"},
        {"TAPR on HF", false, true,
         std::string("\x03SCR 0\rLFadd off\rAUTOLF off\rMCOM off\rMON ON\r") + kCommon +
             "MAX 1\rAX25 off\rTXD 50\rMYA echo\rconv\r",
         "ECHO"},
        {"AEA on VHF", true, false,
         std::string("\x03\x03\x03"
                     "ALFP off\rACRD 0\rALFD off\rMON 1\r") +
             kCommon + "MYA RELAY\rconv\r",
         "RELAY"},
        {"AEA on HF", true, true,
         std::string("\x03\x03\x03"
                     "ALFP off\rACRD 0\rALFD off\rMON 1\r") +
             kCommon + "MAX 1\rAX25 off\rTXD 50\rMYA echo\rconv\r",
         "ECHO"},
    };
    for (const auto& c : cases) {
        SimStation s;
        s.p().settings.TncIsAea = flag(c.aea);
        s.p().settings.HfBand = flag(c.hf);
        initialise_tnc(s.p());
        EXPECT_EQ(s.take_written(), c.written) << c.name;
        // The TNC took every command: it is in the state the station relies on.
        sim::TncSimulator& tnc = s.tnc();
        EXPECT_FALSE(tnc.command_mode()) << c.name;
        EXPECT_EQ(tnc.setting("ECHO"), "OFF") << c.name;
        // The same names are checked for both dialects although the commands differ: AEA is sent
        // MON 1 and still reports ON.
        EXPECT_EQ(tnc.setting("MONITOR"), "ON") << c.name;
        EXPECT_EQ(tnc.setting("SCREENLN"), "0") << c.name;
        EXPECT_EQ(tnc.setting("AUTOLF"), "OFF") << c.name;
        EXPECT_EQ(tnc.setting("HEADERLN"), "OFF") << c.name;
        EXPECT_EQ(tnc.setting("UNPROTO"), "TEKO VIA RELAY") << c.name;
        EXPECT_EQ(tnc.setting("BEACON"), "EVERY 0") << c.name;
        EXPECT_EQ(tnc.setting("MYALIAS"), c.alias) << c.name;
        // Only HF sends MAX 1; on VHF the TNC keeps the 4 it had.
        EXPECT_EQ(tnc.setting("MAXFRAME"), c.hf ? "1" : "4") << c.name;
        // Columns 60 to 80 inclusive are 21 cells, the place where the beacon cycle puts its
        // "Sending to TNC" notice.
        EXPECT_EQ(s.h.row_text(1, 60, 80), text::blanks(21)) << c.name;
    }
}

// Each entry in writes is one call with its time, so this sees what the joined bytes cannot: one
// Ctrl-C, a pause of 0.05 s, two more together, then 1.2 s before the first command. The bounds
// lie a millisecond lower to leave room for rounding.
TEST(InitialiseTnc, AeaWakeUpPauses) {
    SimStation s;
    s.p().settings.TncIsAea = kTrue;
    initialise_tnc(s.p());
    const auto& w = s.port->writes;
    ASSERT_GE(w.size(), 3u);
    EXPECT_EQ(w[0].second, "\x03");
    EXPECT_EQ(w[1].second, "\x03\x03");
    EXPECT_GE(w[1].first - w[0].first, 0.049);
    EXPECT_EQ(w[2].second, "ALFP off\r");
    EXPECT_GE(w[2].first - w[1].first, 1.199);
}

TEST(InitialiseTnc, TheBandKeySwitchesTheAlias) {
    SimStation s;
    s.p().settings.HfBand = kTrue;
    initialise_tnc(s.p());
    s.take_written();
    s.p().settings.HfBand = kFalse;  // what the HF/VHF key does first
    initialise_tnc(s.p());
    const std::string written = s.take_written();
    EXPECT_NE(written.find("MYA RELAY\r"), std::string::npos);
    EXPECT_EQ(written.find("MAX 1"), std::string::npos);
    EXPECT_EQ(s.tnc().setting("MYALIAS"), "RELAY");
}

// WIDE in any mix of cases at columns 45 to 48 becomes four dots, and the rest of the comment
// stays: "wide digi" turns into ".... digi". Padding to 36, the width of columns 45 to 80, gives
// "WiDe" blanks to compare at columns 49 to 51.
TEST(InitialiseTnc, AWideCommentIsTakenBack) {
    for (const char* comment : {"WIDE area TEKO digi (manually set) ", "wide digi", "WiDe"}) {
        SimStation s;
        text::put(s.p().tables.PositList[0], 45, comment);
        initialise_tnc(s.p());
        EXPECT_EQ(text::cols(s.p().tables.PositList[0], 45, 48), "....") << comment;
        EXPECT_EQ(text::mid(s.p().tables.PositList[0], 49, 3),
                  text::mid(text::pad(comment, 36), 5, 3))
            << comment;
    }
}

// Being wide lasts only until the next set-up, which resets both halves of it: the alias in the
// TNC and the comment in the station's own report.
TEST(WideAlias, YesMakesTheStationWide) {
    SimStation s;
    s.h.type("y");
    set_wide_alias(s.p());
    EXPECT_EQ(s.take_written(), "\x03\rMYA WIDE\rconv\r");
    EXPECT_EQ(s.tnc().setting("MYALIAS"), "WIDE");
    EXPECT_EQ(text::cols(s.p().tables.PositList[0], 45, 80),
              "WIDE area TEKO digi (manually set)  ");
    EXPECT_TRUE(s.h.screen_contains("YOU ARE NOW WIDE!"));
    // The next initialisation sets it back.
    initialise_tnc(s.p());
    EXPECT_EQ(s.tnc().setting("MYALIAS"), "RELAY");
    EXPECT_EQ(text::cols(s.p().tables.PositList[0], 45, 48), "....");
}

TEST(WideAlias, AnythingElseLeavesTheTncAlone) {
    for (const char* answer : {"n", "\r", ""}) {
        SimStation s;
        s.h.type(answer);
        set_wide_alias(s.p());
        // The character code names the failing case, since a carriage return or an empty answer
        // would not be readable: 110, 13 or 0.
        EXPECT_EQ(s.take_written(), "") << int(answer[0]);
        EXPECT_EQ(text::cols(s.p().tables.PositList[0], 45, 48), "Home") << int(answer[0]);
    }
}

TEST(AeaNotes, TheTableOfCommands) {
    Harness h;
    show_aea_notes(h.program());
    EXPECT_TRUE(h.screen_contains("SCR 0          ACRDISP 0            Turns off screen length"));
    EXPECT_TRUE(h.screen_contains("Turns off incomming LineFeeds"));
}

TEST(BeaconCycleOnTheAir, AnsweringTncSendsTheBeaconFromMycallToTeko) {
    SimStation s;
    initialise_tnc(s.p());
    // Without this, old answers from the set-up would still be waiting when the cycle listens for
    // "cmd:".
    flush_tnc_input(s.p());  // the loop's intake has read the TNC's answers by now
    s.take_written();
    // A pending command goes out while the cycle has the TNC in command mode, between D and conv.
    s.p().transmit.PendingTncCommand = "BT z221200/4000.00N/07500.00W/TEKO off. TNC only";
    send_beacon(s.p());
    EXPECT_EQ(s.take_written(),
              "\x03\rMYCALL N0TKO\rD\rBT z221200/4000.00N/07500.00W/TEKO off. TNC only\r"
              "conv\rz221200/TEKO 4.00 on line.\r");
    EXPECT_EQ(s.h.row_text(1, 60, 80), " Sending to TNC      ") << "the TNC answered cmd:";
    EXPECT_EQ(s.tnc().setting("MYCALL"), "N0TKO");
    EXPECT_EQ(s.tnc().setting("BTEXT"), "z221200/4000.00N/07500.00W/TEKO off. TNC only");
    send_own_report(s.p());
    // Changes only the station's setting. The TNC was not told, so the ping's text says WIDE while
    // its frame, and the query after it, still travel via RELAY.
    s.p().settings.ViaPath = "WIDE";
    send_ping(s.p());
    send_wx_query(s.p());
    EXPECT_EQ(s.frames(), (std::vector<std::string>{
                              "N0TKO>TEKO,RELAY:z221200/TEKO 4.00 on line.",
                              "N0TKO>TEKO,RELAY:z221200/4000.00N/07500.00W/Home",
                              "N0TKO>TEKO,RELAY:Ping! (test pkt via WIDE)",
                              "N0TKO>TEKO,RELAY:?WX?",
                          }));
}

}  // namespace

namespace {

// The cycle reads the TNC's input while looking for its answer, so a packet already waiting there
// must be kept for the next read_tnc_reply(), which returns it without its line end.
TEST(BeaconCycleOnTheAir, APacketHeardJustBeforeTheCycleIsNotLost) {
    SimStation s;
    initialise_tnc(s.p());
    flush_tnc_input(s.p());
    // Printed by the TNC, not yet read, when the beacon falls due.
    s.p().core.TncPending = "W1ABC>TEKO,WIDE*:z221158/Hello\r\n";
    send_beacon(s.p());
    EXPECT_EQ(read_tnc_reply(s.p(), kShortReply), "W1ABC>TEKO,WIDE*:z221158/Hello");
}

}  // namespace
