/*
 * Takes the TNC out of converse mode with Ctrl-C, sends it one setup command after another and
 * ends with "conv", so that later lines go out as packets. No reply is read here; fixed pauses
 * give the TNC time to follow. The alias lives in two places, the TNC's MYA setting and the text
 * at column 45 of the own record PositList[0], and both the setup and the WIDE command change the
 * two together. The remaining code fills the whole screen with text.
 */
#include "tnc/tnc_init.h"

#include <initializer_list>

#include "base/text.h"
#include "core/commands.h"
#include "core/prompts.h"
#include "core/wait.h"
#include "screens/boxes.h"
#include "transmit/tnc_write.h"

namespace {

constexpr int kNoticeColumn = 60;

void row1_notice(Program& p, std::string_view notice) {
    Display& d = p.io.display;
    d.locate(1, kNoticeColumn);
    d.print(notice, false);
    // Pixel 404 is also where show_togo starts its box while a TNC is on line (8 * 52 - 12), so
    // the notice and the countdown share one frame.
    d.box(404, 0, d.width() - 1, row_line(p, 1) - 1, 14);
    d.present();
}

// Each command is followed by the short pause that paces the TNC.
void commands(Program& p, std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) {
        write_tnc_line(p, line);
        wait_seconds(p, 0.04f);
    }
}

void print_at(Program& p, int row, int col, std::string_view s) {
    p.io.display.locate(row, col);
    p.io.display.print(s, false);
}

}  // namespace

void initialise_tnc(Program& p) {
    const Settings& s = p.settings;
    row1_notice(p, " * Initializing TNC *");
    // Must come before the first command: in converse mode the TNC would transmit the command
    // lines as packets.
    write_tnc_bytes(p, std::string(1, kCtrlC));
    wait_seconds(p, 0.05f);
    if (!is_set(s.TncIsAea)) {
        commands(p, {"SCR 0", "LFadd off", "AUTOLF off", "MCOM off", "MON ON"});
    } else {
        // An AEA TNC left in host mode wakes up on these.
        write_tnc_bytes(p, std::string(2, kCtrlC));
        // Far longer than the pause after an ordinary command, because the TNC may first have to
        // leave host mode.
        wait_seconds(p, 1.2f);
        commands(p, {"ALFP off", "ACRD 0", "ALFD off", "MON 1"});
    }
    // These are common to both dialects, so they stand outside the branch.
    commands(p, {"Echo off", "FLow off", "PACLen 128", "MSTamp off", "MRPT ON", "HEA off"});
    // The list holds views, not copies. The joined string is a temporary that lasts until the end
    // of this statement, which is long enough for commands() but not for keeping the list.
    commands(p, {"UN TEKO via " + s.ViaPath});
    commands(p, {"DIGi on", "B E 0"});
    if (is_set(s.HfBand)) {
        commands(p, {"MAX 1", "AX25 off", "TXD 50", "MYA echo"});
    } else {
        commands(p, {"MYA RELAY"});
    }
    // Has to stay last, since a setup command placed after it would go on the air as text.
    commands(p, {"conv"});
    // The 21 blanks cover the 21 characters of the notice exactly; a longer notice needs more.
    row1_notice(p, text::blanks(21));
    // The alias is RELAY or echo again: the own comment no longer claims WIDE.
    std::string& own = p.tables.PositList[0];
    // Four dots replace four letters, so the later columns of the record keep their places. An own
    // comment that does not start with WIDE is left alone.
    if (text::upper_is(text::cols_view(own, 45, 48), "WIDE")) text::put(own, 45, "....");
}

void set_wide_alias(Program& p) {
    Display& d = p.io.display;
    d.cls();
    p.messaging.MessageWindowShown = 0;
    d.locate(2, 1);
    for (const char* line : {
             " A well-placed station may serve as a WIDE-area digipeater for a while.",
             "",
             " This sets the TNC's alias to WIDE for the current run.  The alias stays WIDE",
             " after TEKO exits, for as long as the TNC is not initialized again (Tab).",
             " While it is set, your station's symbol shows the WIDE alias to everyone.",
             "",
             " Too many WIDE digipeaters harm the network: every one of them repeats every",
             " packet sent via WIDE.  Agree with your local network coordinators first.",
             "",
             " Repeat this command at every start of TEKO, and again before you quit.",
         }) {
        d.print(line);
    }
    outline_rows(p, 1, 16, 11);
    print_at(p, 18, 2, "PROCEED (Y/N) WITH SETTING THIS STATION TO ALIAS OF WIDE? (N)");
    d.present();
    // An answer other than "Y" skips the whole block, leaving both the TNC and the own record as
    // they were.
    if (get_key_timed(p) == "Y") {
        print_at(p, 18, 62, "Y");
        print_at(p, 20, 2,
                 "YOU ARE NOW WIDE!  To change back from WIDE, please TALK to TNC using Ctrl-T");
        print_at(p, 21, 2, "and set MYA RELAY, or hit ctrl-I to re-initialize your TNC.");
        // Goes through write_tnc_bytes because write_tnc_line would strip the Ctrl-C as a control
        // character.
        write_tnc_bytes(p, std::string(1, kCtrlC) + "\r");
        wait_seconds(p, 0.05f);
        write_tnc_line(p, "MYA WIDE");
        wait_seconds(p, 0.05f);
        write_tnc_line(p, "conv");
        wait_seconds(p, 0.05f);
        print_at(p, 1, kNoticeColumn, text::blanks(21));
        std::string& own = p.tables.PositList[0];
        // Padding first makes sure that column 45 exists. The text then fills columns 45 to 79,
        // with WIDE in 45 to 48, where initialise_tnc looks for it.
        own = text::pad(own, kPositWidth);
        text::put(own, 45, "WIDE area TEKO digi (manually set) ");
    }
    outline_rows(p, 1, 16, 14);
    d.present();
}

void setup_wide_digipeater(Program& p) { set_wide_alias(p); }

// Only draws; nothing is sent to the TNC. The table repeats by hand the commands of the AEA branch
// in initialise_tnc, so a change there has to be made here too.
void show_aea_notes(Program& p) {
    Display& d = p.io.display;
    d.cls();
    p.messaging.MessageWindowShown = 0;
    d.locate(2, 1);
    for (const char* line : {
             " AEA TNCs name some of their commands differently, and an AEA TNC cannot be told",
             " to show only packets to one destination.  TEKO therefore sends these commands",
             " to an AEA TNC in place of the TAPR ones:",
             "",
             "   TAPR command   AEA PK-232 command   Function",
             "   MON ON         MON 1                Sets up MONITOR function",
             "   SCR 0          ACRDISP 0            Turns off screen length limiter ",
             "   LFADD off      ALFP off             Turns off outgoing Linefeeds",
             "   AUTOLF off     ALFD off             Turns off incomming LineFeeds",
             "   MST off        MST off              Turns Time Stamp off",
             "   HEA off        HEA off              Turns Header line off",
             "",
             " A PK-232 that sets its speed by itself (autobaud) must first be woken: TALK to",
             " the TNC with Ctrl-T and type * until it answers, then hit Tab to initialize it.",
             " TEKO tries to wake an AEA TNC that was left in host mode by itself.",
             " Any TNC that works with a plain terminal program works with TEKO.",
         }) {
        d.print(line);
    }
    // The 16 lines start on row 2 and end on row 17, so the frame runs from row 1 to 18 and must
    // grow with the text.
    outline_rows(p, 1, 18, 14);
    d.present();
}
