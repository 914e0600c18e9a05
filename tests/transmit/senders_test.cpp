/*
 * Calls the senders directly, without a schedule deciding, and compares the exact text written to
 * a TNC that gives no answer. Two pieces of state tie the calls together: LastOwnReport, against
 * which a report is judged as moved or not, and PendingTncCommand, which a moved report fills and
 * the next beacon cycle sends and clears. The last tests edit the beacon text and follow it into
 * the record, the log and the screen.
 */
#include "transmit/senders.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "core/commands.h"
#include "support/harness.h"
#include "transmit/scheduler.h"

namespace {

// The own record is taken as already reported, so send_own_report finds a change only where a test
// makes one.
struct Station {
    Station() {
        h.station_on_com1("N0TKO", "4000.00N/07500.00W/Home");
        h.program().core.LastOwnReport =
            text::rtrim(text::mid(h.program().tables.PositList[0], 18));
    }
    Program& p() { return h.program(); }
    Harness h;
};

TEST(BeaconCycle, SilentTncGetsEveryLineAndTheNotice) {
    Station s;
    send_beacon(s.p());
    // Order matters: control-C brings the TNC to command mode, where MYCALL and D are understood,
    // and conv returns it to converse mode, where the beacon text goes out as a packet.
    EXPECT_EQ(s.h.tnc_written(),
              "\x03"
              "\rMYCALL N0TKO\rD\rconv\rz221200/TEKO 4.00 on line.\r");
    EXPECT_EQ(s.h.row_text(1, 60, 80), " *TNC not respondng* ");
}

// A TNC that answers is in tests/tnc (the simulated TNC).
TEST(BeaconCycle, PendingCommandGoesBetweenDisconnectAndConverse) {
    Station s;
    // The command has to go in before conv; after it, the TNC would transmit it as text.
    s.p().transmit.PendingTncCommand = "BT z221200/4000.00N/07500.00W/TEKO off. TNC only";
    send_beacon(s.p());
    EXPECT_EQ(s.h.tnc_written(),
              "\x03\rMYCALL N0TKO\rD\rBT z221200/4000.00N/07500.00W/TEKO off. TNC only\r"
              "conv\rz221200/TEKO 4.00 on line.\r");
    // Cleared even though the TNC gave no answer, so it is sent once.
    EXPECT_EQ(s.p().transmit.PendingTncCommand, "");
    EXPECT_TRUE(s.h.heard_tone(3000));
}

TEST(BeaconCycle, ControlCharactersInTheBeaconNeverReachTheTnc) {
    Station s;
    // A control-C passed on would take the TNC out of converse mode, and the return would make the
    // D after it a line of its own.
    text::put(s.p().tables.LatestList[0], 26, "Hi\x03there\rD");
    send_beacon(s.p());
    const std::string written = s.h.tnc_written();
    EXPECT_NE(written.find("conv\rz221200/HithereD"), std::string::npos) << written;
    // The search starts at 1 because the cycle itself begins with a control-C.
    EXPECT_EQ(written.find('\x03', 1), std::string::npos) << written;
}

TEST(OwnReport, TimeStampRefreshAndChangeTest) {
    struct Case {
        const char* name;
        const char* position;  // columns 26 on of the OwnRecord
        const char* heard;     // the time of the report
        const char* written;   // the report as sent, or "" for none
        bool changed;
    } cases[] = {
        {"unchanged, newer stamp", "4000.00N/07500.00W/Home", "221305",
         "z221305/4000.00N/07500.00W/Home\r", false},
        {"moved", "4001.00N/07500.00W/Home", "221305", "z221305/4001.00N/07500.00W/Home\r", true},
        {"never placed", "0000.00N/00000.00W/Home", "221305", "", true},
        {"typed weather keeps its stamp", "4000.00N/07500.00W_090/005g010t050", "221305",
         "z221200/4000.00N/07500.00W_090/005g010t050\r", true},
        {"station weather is stamped", "4000.00N/07500.00W_090/005g010t050 (auto)", "221305",
         "z221305/4000.00N/07500.00W_090/005g010t050 (auto)\r", true},
    };
    for (const auto& c : cases) {
        Station s;
        // 55 characters from column 26 fill the record to column 80, so nothing of the old text is
        // left behind.
        text::put(s.p().tables.PositList[0], 26, text::pad(c.position, 55));
        s.h.set_heard_time(c.heard);
        // The stamp does not count as a change: 221305 for 221200 at the same place gives false. A
        // station never placed counts as changed although nothing is written.
        EXPECT_EQ(send_own_report(s.p()), c.changed) << c.name;
        EXPECT_EQ(s.h.tnc_written(), c.written) << c.name;
        EXPECT_EQ(s.h.row_text(1, 60, 75), " Sending to TNC ") << c.name;
    }
}

TEST(OwnReport, AMoveSetsTheTncBeaconTextForTheNextCycle) {
    Station s;
    text::put(s.p().tables.PositList[0], 26, "4001.00N");
    s.h.set_heard_time("221305");
    EXPECT_TRUE(send_own_report(s.p()));
    EXPECT_EQ(s.p().transmit.PendingTncCommand, "BT z221305/4001.00N/07500.00W/TEKO off. TNC only");
    // Discards the report itself, so the next check sees the beacon cycle alone.
    s.h.tnc_written();
    send_beacon(s.p());
    EXPECT_NE(s.h.tnc_written().find("D\rBT z221305/4001.00N/07500.00W/TEKO off. TNC only\rconv\r"),
              std::string::npos);
    // The same position again, a minute later: no change.
    s.h.set_heard_time("221306");
    // The first report became the one to compare with, so the same place is no longer a move and
    // leaves no new command.
    EXPECT_FALSE(send_own_report(s.p()));
    EXPECT_EQ(s.p().transmit.PendingTncCommand, "");
}

TEST(Packets, ObjectPingAndWeatherQueryTexts) {
    Station s;
    Program& p = s.p();
    p.tables.PositList[1] = text::pad("STORM     221530 +221530/4000.00N/07500.00W/Hurricane", 80);
    p.tables.PositCount = 1;
    object_placed(p, 1);
    // Objects go out strictly after their due time, so the clock must move on. No pass is run
    // here, so the test sets the pass time itself.
    s.h.advance(1);
    p.transmit.LastPassTime = p.io.clock.seconds();
    send_objects(p);
    EXPECT_EQ(s.h.tnc_written(), "STORM    *221530/4000.00N/07500.00W/Hurricane\r");
    p.settings.ViaPath = "WIDE,N0DIG";
    send_ping(p);
    EXPECT_EQ(s.h.tnc_written(), "Ping! (test pkt via WIDE,N0DIG)\r");
    send_wx_query(p);
    EXPECT_EQ(s.h.tnc_written(), "?WX?\r");
    p.settings.TransmitEnabled = kFalse;
    send_ping(p);
    EXPECT_EQ(s.h.tnc_written(), "") << "no ping with transmission off";
    EXPECT_EQ(s.h.row_text(1, 60, 80), " Sending to TNC      ");
    send_wx_query(p);
    EXPECT_EQ(s.h.tnc_written(), "?WX?\r") << "the query does not ask";
}

TEST(Packets, GateWarningOnVhfOnly) {
    for (const bool hf : {false, true}) {
        Station s;
        s.p().settings.ViaPath = "WIDE,GATE";
        s.p().settings.HfBand = flag(hf);
        // Tones from setting up the station would otherwise be counted as warning beeps.
        s.h.clear_tones();
        send_wx_query(s.p());
        int beeps = 0;
        for (const auto& t : s.h.tones()) beeps += t.frequency == 800.0f;
        EXPECT_EQ(beeps, hf ? 0 : 2) << (hf ? "HF" : "VHF");
        EXPECT_EQ(s.h.screen_contains("You have GATE included in your VHF path!"), !hf);
        EXPECT_EQ(s.h.tnc_written(), "?WX?\r") << "the warning does not stop the packet";
    }
}

TEST(BeaconText, ShownEditedAndLogged) {
    Station s;
    Program& p = s.p();
    show_beacon_text(p);
    EXPECT_EQ(text::rtrim(s.h.row(24)), " Beacon Text is: z221200/TEKO 4.00 on line.");

    // An empty answer changes nothing.
    p.transmit.BeaconPeriod = 246;
    // An empty answer must not restart the beacon's schedule or add a log entry.
    s.h.answer("");
    edit_beacon_text(p);
    EXPECT_EQ(p.transmit.BeaconPeriod, 246);
    EXPECT_EQ(p.tables.LogPosition, 0);

    s.h.set_heard_time("221305");
    s.h.answer("Net tonight 2000z");
    edit_beacon_text(p);
    // Both stamps take the heard time, and the callsign stays in front.
    EXPECT_EQ(text::rtrim(p.tables.LatestList[0]), "N0TKO     221305 z221305/Net tonight 2000z");
    EXPECT_EQ(p.tables.LatestList[0].size(), 120u);
    // A new text restarts the schedule at 8 seconds, due now.
    EXPECT_EQ(p.transmit.BeaconPeriod, 8);
    EXPECT_EQ(p.transmit.BeaconNextSend, s.h.now());
    EXPECT_EQ(p.tables.LogPosition, 1);
    EXPECT_EQ(p.tables.AllBeaconList[1], p.tables.LatestList[0]);
    EXPECT_TRUE(s.h.screen_contains("N0TKO     221305 z221305/Net tonight 2000z"))
        << "the own LATEST line is refreshed";
}

TEST(BeaconText, LongTextIsCutToTheRecord) {
    Station s;
    Program& p = s.p();
    // 95 characters from column 26 fill the 120 of the record exactly.
    text::put(p.tables.LatestList[0], 26, std::string(95, 'x'));
    show_beacon_text(p);
    EXPECT_EQ(s.h.row(24).size(), 80u);
    // The heading and stamp take 25 columns of row 24, leaving room for 55 characters; the other
    // 40 go on to row 25.
    EXPECT_EQ(text::rtrim(s.h.row(25)), std::string(40, 'x'));
    send_beacon(p);
    const std::string written = s.h.tnc_written();
    EXPECT_NE(written.find("conv\rz221200/" + std::string(95, 'x') + "\r"), std::string::npos);
}

}  // namespace
