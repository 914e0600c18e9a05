#include "tnc/quit.h"

#include "base/text.h"
#include "core/commands.h"
#include "core/error_trap.h"
#include "core/prompts.h"
#include "core/tnc_reply.h"
#include "core/wait.h"
#include "files/backup.h"
#include "screens/boxes.h"
#include "screens/status_line.h"
#include "transmit/tnc_write.h"

namespace {

constexpr int kRestoreChannel = 3;
constexpr float kCommandPause = 0.04f;
// More commands than any TNC has settings: a file longer than this is not a
// list of TNC settings, and playing it all would hold the quit for minutes.
constexpr int kMaxRestoreCommands = 500;
// The longest command line the TNC is given.
constexpr std::size_t kMaxCommandLength = kMaxTncLine;

void print_at(Program& p, int row, int col, std::string_view s) {
    p.io.display.locate(row, col);
    p.io.display.print(s, false);
}

// Waits for one key with no time limit; a keyboard that can send no more
// keys counts as "go back to the program".
std::string wait_for_any_key(Program& p) {
    for (;;) {
        const std::string key = p.io.keyboard.inkey();
        if (!key.empty()) return key;
        // Tested after inkey, so a key that is still delivered counts first. Without this test a
        // closed keyboard would keep the loop running for ever.
        if (p.io.keyboard.closed()) return {};
        prompt_wait_step(p);
    }
}

// restore_open false: RESTORE.TNC could not be opened, which the operator
// reads below the notice, where it stays while the beacon is asked for.
void show_quit_notice(Program& p, bool restore_open) {
    auto& d = p.io.display;
    d.cls();
    p.messaging.MessageWindowShown = 0;
    d.locate(1, 1);
    d.print("");
    d.print(" The current situation will be saved in  BACKUP.BK  for re-Load using alt-L.  To");
    d.print(" save all data permanently including a Track History and Beacon log, give a name");
    d.print(" other than BACKUP or use ^S before you Quit,  so that unique .BK, .LOG and .HST");
    d.print(" files are saved.  Filenames include the date and time in the following formats:");
    d.print("");
    d.print("       BKddhhmm.BK,      BLddhhmm.LOG     and     TKddhhmm.HST");
    print_at(p, 10, 1, " Hit RETURN to go back to program.  Hit Q to quit..");
    d.box(0, 0, 639, static_cast<int>(117.0f * p.map.Geometry.W), 10);
    if (!restore_open) print_at(p, 21, 2, "File RESTORE.TNC not found!...");
}

void play_back_restore_file(Program& p);

void hand_back_tnc(Program& p, bool restore_open, bool ask = true) {
    auto& d = p.io.display;
    const float k = p.map.Geometry.W;
    print_at(p, 10, 1, text::blanks(80));
    d.locate(12, 3);
    // Every command, Ctrl-C too, gets the pause that lets a slow TNC take it.
    write_tnc_bytes(p, std::string(1, kCtrlC));
    wait_seconds(p, kCommandPause);
    p.io.speaker.beep();
    d.fill_box(0, static_cast<int>(140.0f * k), 639, static_cast<int>(198.0f * k), 14);
    print_at(p, 12, 3,
             "TEKO has enabled your TNC BEACON (with your position) every 20 mins (B E 120)");
    print_at(p, 13, 3,
             "To SILENCE your BEACON, enter 0.  Or enter a new value (if not 120)          ");
    std::string every = ask ? text::trim(input_line(p, 13, 74)) : std::string();
    if (every.empty()) every = "120";
    write_tnc_line(p, "B E " + every);
    wait_seconds(p, 0.05f);
    if (text::instr(text::upper(p.settings.ViaPath), "GATE") > 0) {
        write_tnc_line(p, "UN TEKO VIA RELAY");
        wait_seconds(p, kCommandPause);
    }
    d.locate(17, 1);
    d.print(" TEKO  has modified the following TNC parameters:  ECHO, MCOM, BK, MSTAMP, FLOW ");
    d.print(" HEADERLINE, LFADD, SCRN, and  AUTOLF.   It will restore these to your settings ");
    d.print(" as set in the  RESTORE.TNC file.   Use an EDITOR  to modify them  as you like. ");
    d.print(" If you have an AEA TNC,  use the N command to see what AEA commands were used. ");
    if (restore_open) play_back_restore_file(p);
}

bool is_text_line(const std::string& line) {
    for (const char c : line) {
        // Through the cast, bytes from 128 up count as text; where char is signed they would be
        // negative and fail the test. An empty line passes.
        if (static_cast<unsigned char>(c) < 32 && c != '\t') return false;
    }
    return true;
}

// Every line after the title goes to the TNC as one command.
void play_back_restore_file(Program& p) {
    std::string line;
    if (p.io.files.read_line(kRestoreChannel, line) != 0) {  // the title
        print_at(p, 22, 2, "RESTORE.TNC is empty: no TNC settings were sent.");
        return;
    }
    int sent = 0, overlong = 0;
    while (p.io.files.read_line(kRestoreChannel, line) == 0) {
        // No TNC takes a command line this long: it is no command, and the
        // lines after it still are.
        if (p.io.files.cut(kRestoreChannel) || line.size() > kMaxCommandLength) {
            ++overlong;
            continue;
        }
        if (!is_text_line(line)) {
            print_at(p, 22, 2, "RESTORE.TNC is not a text file: the rest of it was not sent.");
            break;
        }
        if (sent == kMaxRestoreCommands) {
            print_at(p, 22, 2,
                     "RESTORE.TNC has more than " + std::to_string(kMaxRestoreCommands) +
                         " lines: only the first " + std::to_string(kMaxRestoreCommands) +
                         " were sent.");
            break;
        }
        write_tnc_line(p, line);
        wait_seconds(p, kCommandPause);
        ++sent;
    }
    if (overlong > 0) {
        const std::string said = "RESTORE.TNC: " + std::to_string(overlong) +
                                 (overlong == 1 ? " line" : " lines") + " longer than " +
                                 std::to_string(kMaxCommandLength) +
                                 " characters not sent (no TNC command is that long).";
        print_at(p, 23, 2, said);
        if (p.io.report) p.io.report(said);
    }
}

// The end of every quit: the standard backup, and an end that says so when
// it could not be saved.
[[noreturn]] void end_with_backup(Program& p) {
    outline_rows(p, 1, 25, 12);
    std::string why;
    if (!save_standard_backup(p, why)) throw ProgramEnded{1, "the station was not saved: " + why};
    throw ProgramEnded{0, ""};
}

}  // namespace

void quit_without_questions(Program& p) {
    // Whatever was under way (a dialogue, a file being read) is left as it is.
    p.io.files.close_all();
    p.core.CurrentFileName = "RESTORE.TNC";
    const int code = p.io.files.open("RESTORE.TNC", OpenMode::Input, kRestoreChannel);
    if (code != 0) error_trap(p, code);
    show_quit_notice(p, code == 0);
    hand_back_tnc(p, code == 0, false);
    if (code == 0) p.io.files.close(kRestoreChannel);
    end_with_backup(p);
}

void quit_program(Program& p) {
    p.core.CurrentFileName = "RESTORE.TNC";
    const int code = p.io.files.open("RESTORE.TNC", OpenMode::Input, kRestoreChannel);
    const bool restore_open = code == 0;
    if (!restore_open) error_trap(p, code);
    show_quit_notice(p, restore_open);
    const std::string key = wait_for_any_key(p);
    if (key != "q" && key != "Q") {
        if (restore_open) p.io.files.close(kRestoreChannel);
        show_resume_screen(p);
        return;
    }
    hand_back_tnc(p, restore_open);
    if (restore_open) p.io.files.close(kRestoreChannel);
    end_with_backup(p);
}
