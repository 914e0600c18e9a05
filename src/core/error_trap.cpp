/*
 * Turns an error code from a platform call into a printed word, tones and one of three outcomes:
 * retry, resume or the end of the program. error_trap stores the code first, then handles the two
 * device faults, which are retried without the tones. File faults are named on the screen and
 * resumed. A syntax error, or a code without a case, leaves the switch and reaches fatal, which
 * throws ProgramEnded.
 */
#include "core/error_trap.h"

#include "base/text.h"

namespace {

void print_short_word(Program& p, std::string_view word) { p.io.display.print(word, false); }

// The working values of the list and map code, for the fatal dump.
void print_dump(Program& p, int code) {
    Display& d = p.io.display;
    const StationTables& t = p.tables;
    d.print("");
    d.print("TEKO error number = " + std::to_string(code) + ".  Here are Variables:");
    d.print("LM,PM:" + text::str(static_cast<float>(t.LatestCount)) +
            text::str(static_cast<float>(t.PositCount)));
    d.print("a,I,J,K:" + text::str(static_cast<float>(t.AlarmSlot)) +
            text::str(static_cast<float>(p.selection.SelectedSlot)) +
            text::str(static_cast<float>(t.HourColumn)) +
            text::str(static_cast<float>(p.core.QueryRepeats)));
    d.print("X,Y,X1,Y1" + text::str(p.settings.MapCenterLon) + text::str(p.settings.MapCenterLat) +
            text::str(p.settings.MapRange) + text::str(p.core.TickTime));
    d.print("A$ " + text::left(p.core.LastLine, 76));
    d.print("OOOPS!  Sorry, Found a bug!.  Hit RETURN to return to DOS", false);
    d.present();
}

// Keys other than Enter are read and dropped. A closed keyboard also ends the wait, since no Enter
// could come from it any more.
void wait_for_enter(Program& p) {
    Keyboard& kb = p.io.keyboard;
    for (;;) {
        const std::string key = kb.inkey();
        if (key == "\r") return;
        if (key.empty()) {
            if (kb.closed()) return;
            kb.wait(50);
        }
    }
}

// Files are closed before the dump, so none stays open while the operator is reading. Because this
// throws, error_trap needs no return after its last line.
[[noreturn]] void fatal(Program& p, int code) {
    p.io.files.close_all();
    print_dump(p, code);
    wait_for_enter(p);
    throw ProgramEnded{1, "TEKO error number = " + std::to_string(code)};
}

// Not-found, bad number and bad name: the file's name and the word, then the
// channels the file code uses are closed so the next open starts clean.
TrapAction file_fault(Program& p, std::string_view word) {
    // CurrentFileName must be set before the file is opened, or the word appears beside an older
    // name.
    print_short_word(p, p.core.CurrentFileName + std::string(word));
    p.io.files.close(3);
    p.io.files.close(5);
    return TrapAction::Resume;
}

}  // namespace

TrapAction error_trap(Program& p, int code) {
    p.core.LastErrorCode = code;
    p.io.display.locate(1, 60);

    if (code == errcode::DeviceIo) {
        print_short_word(p, "  I/O-glitch-");
        return TrapAction::Retry;
    }
    if (code == errcode::CommBufferOverflow) {
        // With a GPS on the sensor port the overflow is retried without a word.
        if (!is_set(p.settings.GpsOnSensorPort)) print_short_word(p, " Comm-buffer-overflow");
        return TrapAction::Retry;
    }
    if (!is_set(p.settings.Quiet)) {
        p.io.speaker.tone(800.0f, 3.0f);
        p.io.speaker.tone(400.0f, 3.0f);
    }
    switch (code) {
        case errcode::FileNotFound:
            return file_fault(p, "-NotFound");
        case errcode::BadFileNumber:
            return file_fault(p, "-Bad#");
        case errcode::BadFileName:
            return file_fault(p, "-BadName");
        case errcode::InputPastEnd:
            // A file that ends early sounds the tones but prints no word; the reader finds 62 in
            // LastErrorCode.
            return TrapAction::Resume;
        case errcode::SyntaxError:
            print_short_word(p, "SYNTAX-error");
            break;
        case errcode::PathNotFound:
            print_short_word(p, "ERROR! Check your TEKO SUBDIRECTORIES");
            return TrapAction::Resume;
        default:
            break;
    }
    fatal(p, code);
}
