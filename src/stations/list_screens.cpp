/*
 * Draws the text lists of the station tables and ties a row on the screen to a slot in a table. A
 * list screen first lays down its title block, which clears the display, records the screen's name
 * and places the cursor, then prints its headings and draws the cursor over them. The paged lists
 * next clamp their first and last slot and print those slots from row 6 down. That fixed layout is
 * what the cursor movement, the click, the row-to-slot conversion and the single-line refresh
 * count on.
 */
#include "stations/list_screens.h"

#include <cmath>

#include <algorithm>

#include "base/text.h"
#include "core/prompts.h"
#include "screens/boxes.h"
#include "screens/status_line.h"

namespace {

const char* const kDashes80 =
    "--------------------------------------------------------------------------------";

std::string latest_dashes() { return text::pad(std::string("--------  ------ ") + kDashes80, 80); }

float scale(const Program& p) { return p.map.Geometry.W; }
// With W at 1 a row is 14 pixels, so 25 rows fill 350 lines; all cursor arithmetic goes through
// this scale.
float row_height(const Program& p) { return 14.0f * scale(p); }

void print_at(Program& p, int row, int col, std::string_view s, bool line_end = false) {
    p.io.display.locate(row, col);
    p.io.display.print(s, line_end);
}

void draw_list_cursor(Program& p, int colour) {
    p.io.display.circle(static_cast<int>(p.lists.CursorX), static_cast<int>(p.lists.CursorY), 4,
                        colour);
}

// Clears the screen and draws the coloured band, the title rows and the cursor.
void title_block(Program& p, const char* screen, int band_colour, float band_height_rows,
                 float cursor_x) {
    auto& d = p.io.display;
    d.color(15, 0);
    d.cls();
    p.core.ScreenName = screen;
    // The cls above has wiped the message window too, so its flag must drop or refresh_latest_line
    // would keep avoiding rows that are free again.
    p.messaging.MessageWindowShown = 0;
    d.fill_box(0, 0, 639, static_cast<int>(band_height_rows * scale(p)), band_colour);
    p.lists.CursorX = cursor_x;
    // At scale 1, y 62 lies in text row 5 (pixels 56 to 69), the row of dashes; one step down
    // reaches the first list line on row 6.
    p.lists.CursorY = 62.0f * scale(p);
}

void finish_title_block(Program& p) { draw_list_cursor(p, 14); }

void print_page_counter(Program& p, int first, int count) {
    if (count <= kPageSize) return;
    // With 40 entries there are 40 / 16 + 1 = 3 pages; first slot 0 gives page 1, 16 gives 30 / 16
    // + 1 = 2, and 32 gives 3.
    const int page = (first + 14) / kPageSize + 1;
    const int pages = count / kPageSize + 1;
    print_at(p, 5, 69,
             "Pg" + text::print_number(static_cast<float>(page)) + "of" +
                 text::print_number(static_cast<float>(pages)));
}

// Both ends are inclusive, so a full page shows 17 slots, rows 6 to 22. Paging past the end steps
// back one page: with count 40, a first slot of 48 becomes 32 and the last becomes 40. The count
// must not be negative, which latest_count and posit_count ensure.
void clamp_page(int& first, int& last, int count) {
    if (first > count) first -= kPageSize;
    first = std::clamp(first, 0, count);
    last = std::min(first + kPageSize, count);
}

// A hour number or count as the last two characters of its printed form.
std::string two_columns(int n) { return text::right(text::str(static_cast<float>(n)), 2); }

// One column has to serve three marks, so tracking hides an alarm and an alarm hides the '#'.
char posit_mark(const Program& p, int slot) {
    if (slot == p.tables.TrackedSlot) return 'T';
    if (slot == p.tables.AlarmSlot) return 'A';
    if (is_set(p.tables.PositMarks[static_cast<std::size_t>(slot)])) return '#';
    return ' ';
}

// The mark takes the place of column 10 in the printed copy only; the stored record stays as it
// is.
std::string posit_line(const Program& p, int slot) {
    const std::string& rec = p.tables.PositList[static_cast<std::size_t>(slot)];
    return text::rtrim(text::left(rec, 9) + posit_mark(p, slot) + text::cols(rec, 11, 80));
}

void posits_title(Program& p) {
    const bool fine = is_set(p.settings.FinePositionFilter);
    title_block(p, "POSITS", fine ? 1 : 3, 32, 131);
    print_at(p, 2, 3,
             fine ? " P-Filter = 30 ft & all WX/DF data will be saved "
                  : "  POSITIONS!  (80 yard Pos filter is on)  ");
    print_at(p, 2, 54, " Hook with cursr & Enter ");
    print_at(p, 4, 1, "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments");
    print_at(p, 5, 1,
             "--------- ------ ------- --------k---------$--- --- ----------------------------");
    finish_title_block(p);
}

void all_beacons_title(Program& p) {
    title_block(p, "ALL", 12, 17, 131);
    print_at(p, 1, 4, " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ");
    print_at(p, 3, 1, "STATION   RECVED BEACON TEXT                      ");
    print_at(p, 4, 1, latest_dashes());
    if (!is_set(p.settings.BeaconsOnly))
        print_at(p, 3, 30, "[*** While OTHERpkts is on, LOG is not updated ***]");
    finish_title_block(p);
}

// The pause of the all-beacons listing; false when the operator asked to quit.
bool pause_listing(Program& p) {
    auto& d = p.io.display;
    print_at(p, 25, 1, "***  any key to continue, (Q) to QUIT  ***");
    d.box(0, row_line(p, 24), 349, row_line(p, 25) - 1, 11);
    // Upper-casing lets q quit as well; any other result goes on with the listing.
    const std::string key = text::upper(get_key_timed(p));
    print_at(p, 25, 1, text::blanks(80));
    return key != "Q";
}

}  // namespace

namespace {
// The counts as far as the tables reach, whatever a reloaded file claimed.
int latest_count(const Program& p) { return std::clamp(p.tables.LatestCount, 0, kMaxLatest); }
int posit_count(const Program& p) { return std::clamp(p.tables.PositCount, 0, kMaxPosits); }
// No lower bound is needed: the log loops start at slot 1, so a position of zero or less lists
// nothing.
int log_count(const Program& p) { return std::min(p.tables.LogPosition, kLastLogSlot); }
}  // namespace

// Call this after the title block, whose cls would erase the counter, and before the rows are
// printed, since it sets ListLast.
void set_page(Program& p) {
    clamp_page(p.keys.ListFirst, p.lists.ListLast, latest_count(p));
    print_page_counter(p, p.keys.ListFirst, latest_count(p));
}

void set_posits_page(Program& p) {
    clamp_page(p.keys.PositsFirst, p.lists.PositsLast, posit_count(p));
    print_page_counter(p, p.keys.PositsFirst, posit_count(p));
}

void show_latest(Program& p) {
    title_block(p, "LSL", 2, 32, 131);
    print_at(p, 2, 5, " LATEST BCNS time of latest receipt ");
    print_at(p, 2, 54, " Hook with cursr & Enter ");
    print_at(p, 4, 1,
             "UNIT      RECVED BEACON TEXT                (Use F key to see full length lines)");
    print_at(p, 5, 1, latest_dashes());
    finish_title_block(p);
    set_page(p);
    // Cutting at 80 columns keeps each slot on one screen row, as row_to_slot expects; F asks for
    // the whole 120-column record.
    const int width = p.core.CommandKey == "F" ? kLatestWidth : 80;
    p.io.display.locate(6, 1);
    for (int s = p.keys.ListFirst; s <= p.lists.ListLast; ++s)
        p.io.display.print(
            text::rtrim(text::left(p.tables.LatestList[static_cast<std::size_t>(s)], width)));
    if (p.lists.ListLast == latest_count(p)) p.io.display.print(text::blanks(80));
}

void show_hourly_counts(Program& p) {
    auto& d = p.io.display;
    const auto& counts = p.tables.HourlyCounts;
    const int newest = std::clamp(p.tables.HourColumn, 0, kHourColumns - 1);
    // At most 23 hours fit: 10 columns of name and 23 times 3 make 79. After clear_lists
    // HourColumn is 0, so newest falls below oldest and no hour is printed.
    const int oldest = std::max(newest - 22, 1);
    d.locate(4, 1);
    d.print("Time(Hrs) ", false);
    for (int h = newest; h >= oldest; --h)
        d.print(two_columns(counts[static_cast<std::size_t>(h)][0]) + " ", false);
    d.print("");
    // The first empty print ends the hour row; this one steps over row 5, where the caller has
    // drawn the dashes.
    d.print("");
    int first = p.keys.ListFirst;
    // Index 0 of a column holds its clock hour, not a count, so slot 0 gets a blank line, which
    // also keeps slot 1 on row 7.
    if (first == 0) {
        d.print("");
        first = 1;
    }
    for (int s = first; s <= p.lists.ListLast; ++s) {
        std::string line = text::left(p.tables.LatestList[static_cast<std::size_t>(s)], 10);
        for (int h = newest; h >= oldest; --h) {
            const int n = counts[static_cast<std::size_t>(h)][static_cast<std::size_t>(s)];
            line += n == 0 ? " . " : two_columns(n) + " ";
        }
        d.print(line);
    }
    d.print("");
}

void show_when_heard(Program& p) {
    title_block(p, "LSW", 4, 32, 76);
    print_at(p, 2, 5, " BEACONS - WHEN HEARD.   NUMBER RECEIVED PER HOUR FOR LAST 24 HOURS ");
    print_at(p, 5, 1, text::pad(std::string("--------- ") + kDashes80, 80));
    finish_title_block(p);
    set_page(p);
    if (p.settings.TncDriver == "TNC") show_hourly_counts(p);
}

void show_digis(Program& p) {
    title_block(p, "LSD", 6, 32, 4);
    print_at(p, 2, 5, " DIGIPEATERS USED (raw packet headers) ");
    print_at(p, 4, 1, "FROM>TO..,DIGI-1,DIGI-2*,DIGI-3....:      (* shows last digi heard by you)");
    print_at(p, 5, 1, text::pad(kDashes80, 80));
    finish_title_block(p);
    set_page(p);
    p.io.display.locate(6, 1);
    for (int s = p.keys.ListFirst; s <= p.lists.ListLast; ++s)
        p.io.display.print(text::rtrim(p.tables.LatestHeaders[static_cast<std::size_t>(s)]));
}

void show_all_beacons(Program& p) {
    all_beacons_title(p);
    // The slot is -1 once the hooked station has been dropped, so the flag and the range are both
    // checked before indexing; if either fails, the whole log is listed.
    const bool hooked = p.selection.HookedSlot >= 0 && p.selection.HookedSlot <= kMaxPosits &&
                        is_set(p.selection.Hooked);
    const std::string who =
        hooked ? text::left(p.tables.PositList[static_cast<std::size_t>(p.selection.HookedSlot)], 9)
               : std::string();
    p.io.display.locate(5, 1);
    const int last = log_count(p);
    for (int i = 1; i <= last; ++i) {
        const std::string& entry = p.tables.AllBeaconList[static_cast<std::size_t>(i)];
        if (!hooked || text::left(entry, 9) == who) p.io.display.print(text::rtrim(entry));
        // Counts log entries, not printed lines, so 18 entries fill at most rows 5 to 22 and a
        // hooked listing may pause with fewer. After the last entry the loop ends before the
        // erasing, which leaves the final lines on the screen.
        if (i % 18 == 0) {
            if (!pause_listing(p) || i == last) break;
            // The next entries are written over the previous ones, below the headings.
            for (int r = 5; r <= 24; ++r) print_at(p, r, 1, text::blanks(80));
            p.io.display.locate(5, 1);
        }
    }
    draw_status_line(p);
}

void show_only_from(Program& p) {
    all_beacons_title(p);
    // The LatestList slot of the station shown: a PositList slot is no index here.
    const int slot = p.selection.SelectedLatestSlot;
    if (slot < 0 || slot > latest_count(p)) return;
    const std::string who = text::left(p.tables.LatestList[static_cast<std::size_t>(slot)], 9);
    print_at(p, 3, 30, " ONLY FROM  " + who);
    p.io.display.locate(5, 1);
    for (int i = 1; i <= log_count(p); ++i) {
        const std::string& entry = p.tables.AllBeaconList[static_cast<std::size_t>(i)];
        if (text::left(entry, 9) == who) p.io.display.print(text::rtrim(entry));
    }
}

void show_posits(Program& p) {
    posits_title(p);
    p.lists.JustShown = false;
    set_posits_page(p);
    auto& d = p.io.display;
    d.locate(6, 1);
    for (int s = p.keys.PositsFirst; s <= p.lists.PositsLast; ++s) d.print(posit_line(p, s));
    if (p.lists.PositsLast == posit_count(p)) d.print(text::blanks(80));
    // TrackMemory has 200 slots, so half the count is the percentage: 150 records read as 75%
    // full.
    print_at(p, 25, 54,
             "Track Memory is" + text::print_number(static_cast<float>(p.tables.TrackCount / 2)) +
                 "% full.");
    print_at(p, 23, 1,
             " ! fixed site,   @/z Local/Zulu time,   #Markd for special display,  T Tracking ");
    print_at(p, 24, 1,
             " * objects(violet),   + Your UPLINKs(yellow),    k => Killed,    A Alarm is set ");
    outline_rows(p, 23, 24, 14);
}

void show_just_types(Program& p, char symbol) {
    posits_title(p);
    p.lists.JustShown = true;
    auto& d = p.io.display;
    d.locate(6, 1);
    // Column 44 holds the symbol, under the '$' in the heading dashes. Skipped slots leave no gap,
    // so rows here do not map to slots through row_to_slot.
    for (int s = 0; s <= posit_count(p); ++s)
        if (text::at(p.tables.PositList[static_cast<std::size_t>(s)], 44) == symbol)
            d.print(posit_line(p, s));
    print_at(p, 24, 1, "Just the selected station or object types are shown...");
    outline_rows(p, 24, 24, 14);
}

// On the LATEST list the line is rewritten even for an unchanged text, because its time of receipt
// is new; on other screens a repeat is ignored.
void refresh_latest_line(Program& p, int slot, bool same_text) {
    const std::string& rec = p.tables.LatestList[static_cast<std::size_t>(slot)];
    if (p.core.ScreenName != "LSL") {
        if (same_text) return;
        // "Bcn:" and the first 75 characters, put together on the stack.
        char line[4 + 75] = {'B', 'c', 'n', ':'};
        const std::size_t n = std::min<std::size_t>(rec.size(), 75);
        rec.copy(line + 4, n);
        print_at(p, 24, 1, std::string_view(line, 4 + n));
        outline_rows(p, 24, 24, 10);
        return;
    }
    // With ListFirst 16, slot 20 goes to row 10. A slot far off the page, such as 40 with
    // ListFirst 0, would give row 46 and is shown on row 24 instead.
    int row = slot - p.keys.ListFirst + 6;
    if (row < 1 || row > 23) row = 24;
    // The message window takes the bottom rows: 3 messages in and 2 out put its top at row 19, and
    // a line from there down is not written.
    const int message_top = 24 - p.messaging.InCount - p.messaging.OutCount;
    if (is_set(p.messaging.MessageWindowShown) && row >= message_top) return;
    print_at(p, row, 1, text::left(rec, 80));
}

void move_list_cursor(Program& p, int step) {
    // The old circle is painted over in colour 0 before CursorY changes, as its place is known
    // only from that value. No limit is applied here; row_to_slot turns away rows outside the
    // list.
    draw_list_cursor(p, 0);
    if (step == 0)
        p.lists.CursorY = 62.0f * scale(p);
    else
        p.lists.CursorY += static_cast<float>(step) * row_height(p);
    draw_list_cursor(p, 14);
}

void click_on_list(Program& p, int y) {
    const int text_row = y / static_cast<int>(p.map.Geometry.RowHeight) + 1;
    if (text_row < 5 || text_row > 22) return;
    // CursorY is a sum of float steps, hence the rounding. With 14-pixel rows, a click at y 100 is
    // text row 8; from the start position that is a step of 3, to y 104.
    const int now = static_cast<int>(std::lround((p.lists.CursorY - 62.0f * scale(p)) / row_height(p)));
    const int step = (text_row - 5) - now;
    if (step != 0) move_list_cursor(p, step);
}

int row_to_slot(const Program& p, float y, int first) {
    // The 2 added pixels keep a slightly low float sum from being cut to the row above. At scale
    // 1, y 104 gives 44 / 14 = 3 rows down, text row 8 and slot first + 2. The result is not
    // compared with the list's length, so on a short page it can lie past the last entry.
    const int rows_down = static_cast<int>((y - 62.0f * scale(p) + 2.0f) / row_height(p));
    const int text_row = 5 + rows_down;
    if (text_row < 6 || text_row > 22) return -2;
    return first + rows_down - 1;
}
