// The commands of a POSITS or LATEST list row (Return on the list).
#include <string>

#include "base/text.h"
#include "core/commands.h"
#include "core/prompts.h"
#include "editing/dialogues.h"
#include "editing/selection.h"
#include "map/map_screen.h"
#include "stations/list_screens.h"
#include "stations/tables.h"
#include "transmit/scheduler.h"

namespace {

// The text row under the list marker.
int marker_row(const Program& p) {
    const float row_height = 14.0f * p.map.Geometry.W;
    const float top = 62.0f * p.map.Geometry.W;
    // Turns the marker's pixel height into a text row, the first list row being 5. With W = 1,
    // CursorY 62 gives 2 / 14 = 0 and row 5, and 76 gives 16 / 14 = 1 and row 6. The 2 added
    // pixels keep a slightly low value from falling a row short.
    return 5 + static_cast<int>((p.lists.CursorY - top + 2.0f) / row_height);
}

void print_at(Program& p, int row, int col, std::string_view s) {
    p.io.display.locate(row, col);
    p.io.display.print(s, false);
}

char list_mark(const Program& p, int slot) {
    // One column holds one mark, so the order decides: tracking hides the alarm, and the alarm
    // hides "#".
    if (slot == p.tables.TrackedSlot) return 'T';
    if (slot == p.tables.AlarmSlot) return 'A';
    if (is_set(slot_of(p.tables.PositMarks, slot))) return '#';
    return ' ';
}

// The POSITS list from `row` down, after a slot was deleted.
void redraw_posits_from(Program& p, int row, int slot) {
    // Rows past the end of the list are printed blank, which wipes the last line left over when
    // the stations below moved up.
    for (int r = row; r <= 22; ++r, ++slot) {
        std::string line;
        if (slot <= p.tables.PositCount && slot <= p.lists.PositsLast) {
            const std::string& rec = slot_of(p.tables.PositList, slot);
            // The mark takes the place of column 10 on the screen only; the record itself is not
            // changed.
            line = text::left(rec, 9) + list_mark(p, slot) + text::cols(rec, 11, 80);
        }
        print_at(p, r, 1, text::pad(line, 80));
    }
}

void redraw_latest_from(Program& p, int row, int slot) {
    for (int r = row; r <= 22; ++r, ++slot) {
        std::string line;
        if (slot <= p.tables.LatestCount && slot <= p.lists.ListLast)
            line = text::left(slot_of(p.tables.LatestList, slot), 80);
        print_at(p, r, 1, text::pad(line, 80));
    }
}

// Column 18 holds the report kind: U writes "+" there and Q turns it into "*", after which K and Q
// no longer apply.
bool is_uplink(const std::string& record) { return text::at(record, 18) == '+'; }

}  // namespace

void posits_hooked_commands(Program& p) {
    if (p.lists.JustShown) return;
    const int slot = row_to_slot(p, p.lists.CursorY, p.keys.PositsFirst);
    if (slot < 0 || slot > p.tables.PositCount) return;
    StationTables& t = p.tables;
    const int row = marker_row(p);
    show_prompt_row(p,
                    " CMDS:  Alarm, Change, Delete, Kill, Move, QuitXmit, Show, Track, Uplink, "
                    "#Mark",
                    11);
    const std::string key = get_key_timed(p);
    // A reference, so the puts below change the table directly. After a delete the slot holds
    // another station or none, and the D branch returns without using it again.
    std::string& record = slot_of(t.PositList, slot);
    char mark = ' ';
    if (key == "C") {
        edit_slot(p, slot);
        return;
    }
    if (key == "S") {
        // Column 34 is the "/" between latitude and longitude; K puts "_" there, and S restores it
        // before the station is shown.
        text::put(record, 34, "/");
        p.selection.SelectedSlot = slot;
        show_selected(p);
        return;
    }
    if (key == "M") {
        draw_map(p);
        p.selection.SelectedSlot = slot;
        hook_selected(p);
        return;
    }
    if (key == "D") {
        // Slot 0, the own station, can't be deleted.
        if (slot > 0) {
            delete_posit_slot(p, slot);
            redraw_posits_from(p, row, slot);
        }
        clear_prompt_row(p);
        return;  // the marker stays on the row, over the next station
    }
    if (key == "K" && is_uplink(record)) {
        text::put(record, 34, "_");
    } else if (key == "Q" && is_uplink(record)) {
        text::put(record, 18, "*");
    } else if (key == "U") {
        text::put(record, 18, "+");
        if (is_set(p.settings.UpFlag)) object_placed(p, slot);
    } else if (key == "T") {
        // The same key on the tracked slot switches tracking off, and on another slot moves it
        // there, since one number holds the choice. A works the same way.
        if (t.TrackedSlot != slot) {
            t.TrackedSlot = slot;
            mark = 'T';
        } else {
            t.TrackedSlot = -1;
        }
    } else if (key == "A") {
        if (t.AlarmSlot != slot) {
            t.AlarmSlot = slot;
            mark = 'A';
        } else {
            t.AlarmSlot = -1;
            // tick sounds the alarm as long as this is set, so clearing the slot alone would not
            // silence it.
            t.AlarmActive = kFalse;
        }
    } else if (key == "#") {
        float& marked = slot_of(t.PositMarks, slot);
        marked = flag(!is_set(marked));
        if (is_set(marked)) mark = '#';
    }
    clear_prompt_row(p);
    // Prints from column 10 to the edge: one mark and 70 characters fill columns 10 to 80.
    print_at(p, row, 10, std::string(1, mark) + text::mid(record, 11, 70));
    // Steps to the next row, so one command can be given down the list. C, S, M and D return
    // earlier.
    move_list_cursor(p, 1);
}

void list_hooked_commands(Program& p) {
    const int slot = row_to_slot(p, p.lists.CursorY, p.keys.ListFirst);
    if (slot < 0 || slot > p.tables.LatestCount) return;
    SelectionState& s = p.selection;
    s.SelectedLatestSlot = slot;
    const int row = marker_row(p);
    // Copied before the key is read, because after a delete the slot no longer holds this call and
    // find_posit still needs it.
    const std::string call = text::left(slot_of(p.tables.LatestList, slot), 9);
    show_prompt_row(
        p, "*****|   HOOKED COMMANDS:   Show,  All beacons,  Create posit,  Delete   |*****", 11,
        638);
    const std::string key = get_key_timed(p);
    // Deleting works on the "LSL" screen alone and never on slot 0; the key then falls through to
    // the last branch, which clears the prompt.
    if (key == "D" && slot > 0 && p.core.ScreenName == "LSL") {
        delete_latest_slot(p, slot);
        redraw_latest_from(p, row, slot);
    }
    // Negative when the call has no posit: S then just clears the prompt, while C creates a posit
    // and hooks it on a freshly drawn map.
    s.SelectedSlot = find_posit(p, call);
    if (key == "S" && s.SelectedSlot >= 0) {
        show_selected(p);
    } else if (key == "A") {
        show_only_from(p);
        clear_prompt_row(p);
    } else if (key == "C") {
        if (s.SelectedSlot >= 0) {
            show_selected(p);
            return;
        }
        s.SelectedSlot = add_posit(p, station_key(call));
        draw_map(p);
        hook_selected(p);
    } else {
        clear_prompt_row(p);
    }
}
