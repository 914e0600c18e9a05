// Placing stations and objects by hand, and the edit dialogue they share.
#include "editing/dialogues.h"

#include <algorithm>

#include "base/text.h"
#include "core/commands.h"
#include "core/prompts.h"
#include "editing/selection.h"
#include "map/map_cursor.h"
#include "map/map_keys.h"
#include "map/plotting.h"
#include "packets/position_text.h"
#include "screens/status_line.h"
#include "stations/tables.h"
#include "transmit/scheduler.h"

namespace {

constexpr char kEscape = 27;

void print_at(Program& p, int row, int col, std::string_view s) {
    p.io.display.locate(row, col);
    p.io.display.print(s, false);
}

// An answer of blanks only counts as no answer.
bool no_answer(const std::string& answer) { return text::trim(answer).empty(); }

// Gives the 19 characters of a position in a record: a slash, 8 for the latitude, a slash and 9
// for the longitude, in the forms typed_position asks for.
std::string cursor_text_of_cursor(const Program& p) {
    const PositionTexts t = position_to_text(p.selection.CursorLat, p.selection.CursorLon);
    return "/" + t.latitude + "/" + t.longitude;
}

// Any text that is not 19 characters long is rebuilt from the cursor's degrees before use. The
// length matters because the symbol, the course and the comment are found by fixed columns after
// this text.
const std::string& cursor_text(Program& p) {
    std::string& t = p.map.View.CursorText;
    if (t.size() != 19) t = cursor_text_of_cursor(p);
    return t;
}

// The course, speed and comment of a record as the edit starts from them.
struct EditFields {
    std::string course = "000";
    std::string speed = "000";
    std::string comment;
};

// With a course or speed, columns 45 to 52 hold "ccc/sss/" and the comment starts at 53. With both
// zero those columns are given to the comment, which then starts at 45.
int comment_column(const EditFields& f) {
    return text::val(f.course) != 0 || text::val(f.speed) != 0 ? 53 : 45;
}

EditFields decode_fields(const std::string& record) {
    EditFields f;
    // A slash in column 48 is the sign that a course (45 to 47) and a speed (49 to 51) are
    // present. Without it both stay "000" and the comment is read from column 45.
    if (text::at(record, 48) == '/') {
        f.course = text::cols(record, 45, 47);
        f.speed = text::cols(record, 49, 51);
    }
    f.comment = text::rtrim(text::mid(record, comment_column(f)));
    return f;
}

void show_pos_line(Program& p, const std::string& work) {
    // "POS: " takes 5 of the 80 columns, so 75 characters of the record fit.
    print_at(p, 24, 1, text::pad("POS: " + text::left(work, 75), 80));
    p.io.display.box(0, row_line(p, 22) - 1, 639, row_line(p, 24) - 1, 11);
    p.io.display.present();
}

// The question is printed from column 1 and the answer is typed at `col`, so each caller passes
// the column just after its wording. The trailing blanks in the questions wipe what a longer one
// before them left on the row.
std::optional<std::string> ask_at(Program& p, std::string_view question, int col) {
    print_at(p, 23, 1, question);
    return dialogue_line(p, 23, col);
}

// The object-type prompt; Esc drops the edit, no key keeps the symbol.
std::optional<std::string> ask_symbol(Program& p, char current) {
    Display& d = p.io.display;
    print_at(p, 24, 1,
             " Air Bbs Circle Digi Emergency Fire Gateway Hump tcpIp  J  Kross Location Mbox ");
    print_at(p, 25, 1,
             " Node Object Portable Qth Rail Ship Triangle U Vehicle Weathr dXclustr Yacht Z ");
    open_prompt(p);
    d.print("Enter letter indicating object type? _", false);
    d.present();
    std::string key = get_key_timed(p);
    if (key == std::string(1, kEscape)) return std::nullopt;
    std::string symbol = symbol_for_type_key(key, std::string(1, current));
    // W is not stored as a symbol here: it opens a second menu, and the key given there decides.
    if (symbol == "W") {
        print_at(
            p, 24, 1,
            " SPECIAL WEATHER SYMBOLS:   Advisory(small craft), Cloudy, Flooding, Gale, fOg  ");
        print_at(
            p, 25, 1,
            "           Hurricane, PartlyCdy, Rain, Snow, slEEt, $unny, Tstorm, Wx-report    ");
        d.present();
        // This replaces the first key, so no key at the second menu also keeps the old symbol.
        key = get_key_timed(p);
        if (key == std::string(1, kEscape)) return std::nullopt;
        symbol = weather_symbol_for_key(key);
    }
    clear_prompt_row(p);
    return key.empty() ? std::string() : symbol;
}

// The questions of the edit, on the WorkRecord `work`. False when the edit
// was dropped (N or Esc); `column` is the comment column it ended with.
bool run_edit_questions(Program& p, const std::string& record, std::string& work, int& column) {
    // The starting values come from the old record, while the answers go straight into `work`, so
    // the POS line shows the edit as it grows. The tables are not touched here.
    EditFields f = decode_fields(record);
    clear_prompt_row(p);
    show_pos_line(p, work);

    const auto symbol = ask_symbol(p, text::at(work, 44));
    if (!symbol) return false;
    if (!symbol->empty()) text::put(work, 44, text::left(*symbol, 1));
    show_pos_line(p, work);

    const auto course =
        ask_at(p, "Enter new COURSE (" + f.course + ")                          ", 23);
    if (!course) return false;
    // Three digits are always kept, from the right: "45" becomes "045" and "1234" becomes "234".
    // An empty or blank answer keeps the old course.
    if (!no_answer(*course)) f.course = text::right("000" + text::trim(*course), 3);
    // This and the speed may write over the start of a comment at column 45. Nothing is lost,
    // since f.comment holds its own copy and the record is put together again below.
    text::put(work, 45, f.course + "/");
    show_pos_line(p, work);

    clear_prompt_row(p);
    const auto speed = ask_at(p, "Enter new SPEED  (" + f.speed + ")       ", 23);
    if (!speed) return false;
    if (!no_answer(*speed)) f.speed = text::right("000" + text::trim(*speed), 3);
    text::put(work, 48, "/" + f.speed + "/");
    show_pos_line(p, work);

    // Worked out again from the answers, because a new course or speed can move the comment: 000
    // and 000 changed to 090 and 000 moves it from column 45 to 53.
    column = comment_column(f);
    // The wording is fitted to the column: the 31 characters before it plus 21 lead to column 53,
    // and 31 plus 13 lead to column 45. A change of either text must keep these sums.
    const std::string tail = column == 53 ? "(or hit CR if same)? " + text::blanks(25)
                                          : "(or hit CR)? " + text::blanks(34);
    const auto comment = ask_at(p, "Enter new or modified comments " + tail, column);
    if (!comment) return false;
    // Blanks typed here clear the comment: they are the only way to.
    if (!comment->empty()) f.comment = *comment;
    // Cutting at column - 1 also removes a "000/000/" when the comment starts at 45. The comment
    // is cut so that the text ends at column 79: 44 + 35 or 52 + 27 characters.
    work =
        text::pad(text::left(work, column - 1) + text::left(f.comment, 80 - column), kPositWidth);
    show_pos_line(p, work);

    const auto time = ask_at(p, "Enter DAY-TIME (DDHHMM) or CR if now" + text::blanks(43), 37);
    if (!time) return false;
    // Columns 19 to 24 take six digits, filled with zeros from the left: "1530" gives "001530".
    // Without an answer the time set by moved_work_record stays.
    if (!no_answer(*time)) text::put(work, 19, text::right("000000" + text::trim(*time), 6));
    show_pos_line(p, work);

    // Only Y confirms and only N or Esc drops the edit. Any other answer, an empty one too, beeps
    // and asks again.
    for (;;) {
        const auto sure = ask_at(p, "PosCor position correct and accurate (y/n)            ", 43);
        if (!sure) return false;
        const std::string answer = text::upper(text::trim(*sure));
        if (answer == "N") return false;
        if (answer == "Y") return true;
        p.io.speaker.beep();
    }
}

// The record written as a moved position: into the slot, into the track
// memory, and onto the map.
void store_moved(Program& p, int slot, const std::string& work) {
    std::string& stored = slot_of(p.tables.PositList, slot);
    // A GPS fix of this station heard before the edit would put it back where
    // it was: it is dropped. A fix of any other station waits on as it did.
    const auto call = [](std::string_view record) { return text::pad(text::left(record, 9), 9); };
    // Both calls are padded to 9 columns, so that a short key still equals the blank-filled call
    // of the record.
    if (p.core.PendingFixTime != 0 && call(p.sensors.PendingKey) == call(work))
        p.core.PendingFixTime = 0;
    if (slot == p.tables.AlarmSlot) p.tables.AlarmActive = kTrue;
    // The record must be in its slot before auto_track below, which reads the position from
    // PositList.
    stored = text::pad(work, kPositWidth);
    track_append(p, stored);
    if (p.core.ScreenName == "MAP") {
        plot_station(p, slot);
        auto_track(p, slot);
    }
}

// The last steps after store_moved: selection, cursor, the report of the change, then the hook let
// go. The slot must already be counted in PositCount, or place_cursor_on_selected does nothing.
void finish_edit(Program& p, int slot, bool added) {
    SelectionState& s = p.selection;
    s.SelectedSlot = slot;
    // Hooked is set first so that the station is shown in the hooked colour and label. A "FIX"
    // leaves the hook and the cursor out of this step.
    if (p.core.CommandKey != "FIX") {
        s.Hooked = kTrue;
        s.HookedSlot = slot;
        place_cursor_on_selected(p);
    }
    // Slot 0 is this station and is tested first, so it is reported as own station moved whatever
    // `added` says.
    if (slot == 0) {
        own_station_moved(p);
    } else if (added) {
        object_placed(p, slot);
    } else {
        object_moved(p, slot);
    }
    if (is_set(p.settings.OwnPositionUnset)) {
        p.settings.OwnPositionUnset = kFalse;
        draw_status_line(p);
    }
    p.io.display.locate(25, 1);
    // The hook is let go, but the alarm the move raised stays on.
    const float alarm = p.tables.AlarmActive;
    unhook(p);
    p.tables.AlarmActive = alarm;
    // This has to follow unhook, which blanks the prompt row.
    if (p.settings.TncDriver != "TNC")
        show_prompt_row(
            p, "****|  After all units are re-positioned,  upload Yard-wide with CTRL-U  |****", 14,
            630);
}

// The WorkRecord of a slot moved to the cursor text: call, both times now,
// report kind "+", the symbol and everything after it kept.
std::string moved_work_record(Program& p, const std::string& record) {
    // With a six-character HeardTime the columns are: call 1 to 10, time 11 to 16, a blank, "+" in
    // 18, time again 19 to 24, position 25 to 43, and from 44 the old symbol and the rest. The
    // edit questions write by these columns.
    const std::string& now = p.core.HeardTime;
    return text::pad(text::left(text::pad(record, 10), 10) + now + " " + "+" + now +
                         cursor_text(p) + text::mid(record, 44),
                     kPositWidth);
}

// Restores only the prompt rows. The selected slot is the caller's to put back.
void drop_edit(Program& p) {
    close_prompt(p);
    clear_prompt_row(p);
}

}  // namespace

std::optional<std::string> dialogue_line(Program& p, int row, int col) {
    // Clamped before the width is worked out, so that at least one character can be typed, even at
    // the last column.
    col = std::clamp(col, 1, Display::kTextCols);
    return edit_line(p, row, col, Display::kTextCols - col + 1, EscKey::CancelsTheLine);
}

// Works directly on the shared CursorText, which is emptied at the start of each round. Each way
// out leaves it filled again, with the typed position or with the cursor's own.
bool typed_position(Program& p) {
    std::string& cursor = p.map.View.CursorText;
    for (;;) {
        cursor.clear();
        open_prompt(p);
        p.io.display.print("Latitude (DDmm.xxN)? ", false);
        const auto lat = dialogue_line(p, 23, p.io.display.cursor_col());
        std::optional<std::string> lon;
        // Esc at the latitude skips the longitude question and ends the dialogue below.
        if (lat) {
            open_prompt(p);
            p.io.display.print("Longitude (DDDmm.xxW)? ", false);
            lon = dialogue_line(p, 23, p.io.display.cursor_col());
        }
        if (!lat || !lon) {
            close_prompt(p);
            cursor = cursor_text_of_cursor(p);
            return false;
        }
        const std::string typed = "/" + (no_answer(*lat) ? std::string() : *lat) + "/" +
                                  (no_answer(*lon) ? std::string() : *lon);
        // 8 characters of latitude, 9 of longitude and two slashes make 19.
        if (typed.size() == 19) {
            cursor = typed;
            return true;
        }
        // Only the two slashes are left, so both answers were blank: the operator gives up without
        // Esc. Any other length starts the questions again.
        if (typed.size() == 2) {
            close_prompt(p, 0);
            cursor = cursor_text_of_cursor(p);
            return false;
        }
        print_at(p, 22, 1, "Redo from start...");
    }
}

void add_station(Program& p) {
    StationTables& t = p.tables;
    SelectionState& s = p.selection;
    // A new station takes one slot in each table, so both need room, by the operator's limits and
    // by the size of the arrays. The test comes before any question is asked.
    if (t.PositCount >= p.settings.MaxPosits || t.LatestCount >= p.settings.MaxLatest ||
        t.PositCount >= kMaxPosits || t.LatestCount >= kMaxLatest) {
        print_at(p, 23, 1,
                 "***  ARRAYS ARE FULL.  DELETE SOME STATIONS FROM EITHER THE  P  or L  LISTS ***");
        p.io.display.box(0, row_line(p, 22) - 1, 639, row_line(p, 23), 12);
        p.io.display.present();
        return;
    }
    // These are only the slots to be used; the counts themselves are raised after the
    // confirmation.
    const int posit_slot = t.PositCount + 1;
    const int latest_slot = t.LatestCount + 1;
    const int selected_before = s.SelectedSlot;
    s.SelectedSlot = posit_slot;
    open_prompt(p);
    p.io.display.print("Enter callsign or object name to add? ", false);
    const auto name = dialogue_line(p, 23, p.io.display.cursor_col());
    if (!name) {
        s.SelectedSlot = selected_before;
        drop_edit(p);
        return;
    }
    // A blank name ends in selecting slot 0, unlike Esc, which brings back the slot selected
    // before.
    if (no_answer(*name)) {
        s.SelectedSlot = 0;
        close_prompt(p);
        return;
    }
    // The new record is kept aside until the edit is confirmed: the tables
    // see nothing of a dropped edit.
    const std::string record = text::pad(text::pad(text::trim(*name), 10) + p.core.HeardTime + " " +
                                             "+******" + cursor_text(p) + "/object",
                                         kPositWidth);
    std::string work = moved_work_record(p, record);
    int column = 45;
    if (!run_edit_questions(p, record, work, column)) {
        s.SelectedSlot = selected_before;
        drop_edit(p);
        return;
    }
    // The counts go up before the record is stored and shown, because the selection code refuses
    // slots beyond PositCount.
    t.PositCount = posit_slot;
    t.LatestCount = latest_slot;
    // The latest list carries no position: it takes columns 1 to 25 of the record and then the
    // comment, from the column the questions ended with.
    slot_of(t.LatestList, latest_slot) =
        text::pad(text::left(work, 25) + text::mid(work, column), kLatestWidth);
    slot_of(t.LatestHeaders, latest_slot) = text::blanks(kHeaderWidth);
    // The new slot starts at zero in each hour's column.
    for (auto& hour : t.HourlyCounts) slot_of(hour, latest_slot) = 0;
    store_moved(p, posit_slot, work);
    finish_edit(p, posit_slot, true);
}

void edit_slot(Program& p, int slot) {
    // Slot 0 passes even when no other station is in the list. Anything out of range is ignored
    // without a message.
    if (slot < 0 || slot > p.tables.PositCount || slot > kMaxPosits) return;
    p.selection.SelectedSlot = slot;
    // A copy, so the questions keep to the record as it stood when the edit began.
    const std::string record = slot_of(p.tables.PositList, slot);
    std::string work = moved_work_record(p, record);
    // Filled by the questions but not used afterwards: the edit of an existing slot writes no
    // latest-list record.
    int column = 45;
    if (!run_edit_questions(p, record, work, column)) {
        drop_edit(p);
        return;
    }
    store_moved(p, slot, work);
    finish_edit(p, slot, false);
}

// --- the keys ---

void add_station_at_cursor(Program& p) {
    if (p.core.ScreenName != "MAP") return;
    p.core.CommandKey = "ADD";
    add_station(p);
}

void add_station_at_typed_position(Program& p) {
    if (typed_position(p)) {
        p.core.CommandKey = "ADD";
        add_station(p);
    }
    // Cleared after a cancelled dialogue as well as after an add.
    p.core.CommandKey.clear();
}

void enter_own_position(Program& p) {
    if (!typed_position(p)) return;
    p.selection.SelectedSlot = 0;
    // Has to be set before edit_slot, since finish_edit looks at it to leave the cursor and the
    // hook alone.
    p.core.CommandKey = "FIX";
    edit_slot(p, 0);
}

void move_or_edit_selected(Program& p) {
    SelectionState& s = p.selection;
    // Without a hook the edit is open only while this station's own position is unset.
    if (!is_set(s.Hooked) && !is_set(p.settings.OwnPositionUnset)) return;
    if (p.core.ScreenName == "MAP") {
        update_cursor(p);
    } else {
        p.map.View.CursorText = cursor_text_of_cursor(p);
    }
    s.SelectedSlot = s.HookedSlot;
    // HookedSlot is -1 after stepping to a station without hooking it, and then nothing is edited.
    if (s.SelectedSlot >= 0) edit_slot(p, s.SelectedSlot);
}
