/*
 * Saves the station tables and the map view as one backup text in the BAKS folder, and loads such
 * files back. A save settles the name, builds the whole text in memory and writes it through a
 * temporary file. A load goes the other way: the file is read and parsed into a BackupPicture, and
 * only a picture that parsed is copied into the tables, so a failed load leaves the stations as
 * they were. Loading either replaces the tables or appends to them.
 */
#include "files/backup.h"

#include <algorithm>

#include "base/text.h"
#include "core/commands.h"
#include "core/configuration.h"
#include "core/error_trap.h"
#include "core/prompts.h"
#include "files/backup_format.h"
#include "files/file_names.h"
#include "files/logs.h"
#include "stations/list_screens.h"

namespace {

constexpr std::string_view kStandardName = "BACKUP.BK";

// The case of the letters counts; reload_name_for gives its names in capitals.
bool is_frequency_name(std::string_view name) {
    return text::left(name, 4) == "FREQ" || text::left(name, 2) == "HF";
}

void notice_on_row24(Program& p, std::string_view notice, int colour) {
    Display& d = p.io.display;
    d.locate(24, 1);
    // The row is blanked first, as a shorter notice would leave the end of the one before it. The
    // text starts in column 2 and is cut at 78, so it ends at column 79 at the latest.
    d.print(text::blanks(79), false);
    d.locate(24, 2);
    d.print(text::left(notice, 78), false);
    d.box(0, row_line(p, 23), d.width() - 1, row_line(p, 24), colour);
    d.present();
}

// Steps 4 to 9 of a save, for a name as typed or given.
bool save_as(Program& p, std::string name, bool with_logs, std::string& why) {
    Display& d = p.io.display;
    name = save_name_for(name);
    notice_on_row24(p, "SAVING BACKUP=" + name, 11);
    // A failed write ends the save here, before the beep and the logs.
    if (!write_backup(p, name, &why)) {
        notice_on_row24(p, "BACKUP " + name + " NOT SAVED - the file there before is kept", 12);
        return false;
    }
    p.io.speaker.beep();
    d.box(0, row_line(p, 22), d.width() - 1, row_line(p, 24), 14);
    d.present();
    const std::string upper = text::upper(name);
    // The last nine characters are compared in capitals, so a folder before the standard name or
    // small letters make no difference. A save under that name writes no logs, even when asked to.
    if (with_logs && text::right(upper, 9) != kStandardName) {
        write_track_history(p, true);
        write_beacon_log(p, true);
    }
    return true;
}

void copy_into(std::string& record, const std::string& line, int width) {
    record = text::pad(line, width);
}

void take_picture(Program& p, const BackupPicture& b, LoadMode mode) {
    StationTables& t = p.tables;
    // Worked out before the counts are raised below: with 10 stations in the table and 5 in the
    // file, an append fills slots 11 to 15.
    const int latest_from = mode == LoadMode::Append ? t.LatestCount + 1 : 1;
    const int posits_from = mode == LoadMode::Append ? t.PositCount + 1 : 1;
    if (mode == LoadMode::Append) {
        // The counts never pass what the tables hold; lines beyond are left unread.
        t.LatestCount = std::min(t.LatestCount + b.L, kMaxLatest - 1);
        t.PositCount = std::min(t.PositCount + b.P, kMaxPosits - 1);
    } else {
        t.LatestCount = b.L;
        t.PositCount = b.P;
        // Only a full replacement takes over the beacon log and the hour column. An append leaves
        // both as they are in the running program.
        t.LogPosition = b.A;
        t.HourColumn = b.H;
    }
    // The map view comes from the file in both modes.
    p.settings.MapCenterLat = b.Lat;
    p.settings.MapCenterLon = b.Lon;
    p.settings.MapRange = b.Range;
    // `s` runs over the slots and `i` over the lines of the file, which count from 0. The loop
    // ends at the limited count, so lines that found no room are skipped.
    for (int s = latest_from, i = 0; s <= t.LatestCount; ++s, ++i) {
        copy_into(slot_of(t.LatestList, s), b.Latest[static_cast<std::size_t>(i)], kLatestWidth);
        // The file keeps no headers and, when appending, no counts: a slot
        // must not show those of the station that held it before.
        slot_of(t.LatestHeaders, s).clear();
        if (mode == LoadMode::Append) {
            for (int c = 1; c < kHourColumns; ++c) slot_of(slot_of(t.HourlyCounts, c), s) = 0;
        }
    }
    for (int s = posits_from, i = 0; s <= t.PositCount; ++s, ++i) {
        std::string& record = slot_of(t.PositList, s);
        copy_into(record, b.Posits[static_cast<std::size_t>(i)], kPositWidth);
        // Uplinks of the saved run are not sent again until uplinked anew.
        if (text::at(record, 18) == '+') text::put(record, 18, "*");
    }
    if (mode == LoadMode::Replace) {
        // Slots count from 1 and the saved lines from 0, hence s - 1.
        for (int s = 1; s <= t.LogPosition; ++s)
            copy_into(slot_of(t.AllBeaconList, s), b.Beacons[static_cast<std::size_t>(s - 1)],
                      kLatestWidth);
        // The counts lie in one row, hour column after hour column, each with slots 0 to
        // LatestCount. With 3 stations a column takes 4 numbers, so slot 0 of column 2 is
        // Counts[4].
        std::size_t n = 0;
        for (int c = 1; c <= t.HourColumn; ++c) {
            for (int s = 0; s <= t.LatestCount; ++s)
                slot_of(slot_of(t.HourlyCounts, c), s) = b.Counts[n++];
        }
    }
    // A slot number beyond the new end would point at no station, so the alarm and the tracking
    // are let go.
    if (t.AlarmSlot > t.PositCount) t.AlarmSlot = -1;
    if (t.TrackedSlot > t.PositCount) t.TrackedSlot = -1;
}

}  // namespace

// A name typed without a dot gets the ending: "FREQ4579" becomes "FREQ4579.BK".
std::string save_name_for(std::string_view typed) {
    std::string name(typed);
    if (text::instr(name, ".", 3) == 0) name += ".BK";
    return name;
}

// Digits alone are completed for the band in use: "4579" gives "FREQ4579.BK", or "HF4579.BK" on
// HF. Longer numbers, from 5 digits or from 7 on HF, get no prefix.
std::string reload_name_for(std::string_view answer, bool hf_band) {
    std::string name = text::upper(answer);
    const bool digits = !name.empty() && std::all_of(name.begin(), name.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    if (digits && !hf_band && name.size() < 5) name = "FREQ" + name;
    if (digits && hf_band && name.size() < 7) name = "HF" + name;
    if (text::instr(name, ".", 2) == 0) name += ".BK";
    return name;
}

bool write_backup(Program& p, std::string_view name, std::string* why) {
    const std::string path = in_data_folder(name, "BAKS");
    // The text is complete before the file is touched, so the writing step has nothing left to
    // work out.
    const std::string contents = backup_text(picture_of(p));
    p.core.CurrentFileName = path;
    const auto write_all = [&](int channel) { return p.io.files.write(channel, contents, false); };
    // The trap turns a failure into a code, where 0 means written. Any other is told to the
    // operator and its text handed back through `why`, which may be null.
    const int code = with_error_trap(p, [&] {
        return write_through_temporary(p.io.files, path, kBackupChannel, write_all);
    });
    if (code == 0) return true;
    const std::string said = tell_not_saved(p, code);
    if (why) *why = said;
    return false;
}

bool load_backup(Program& p, std::string_view name, LoadMode mode) {
    // save_backup offers this name as its default from now on.
    if (is_frequency_name(name)) p.files.FrequencyName = std::string(name);
    const std::string path = in_data_folder(name, "BAKS");
    p.core.CurrentFileName = path;
    std::string contents;
    if (const int code = p.io.files.read_all(path, contents)) {
        error_trap(p, code);
        return false;
    }
    BackupPicture b;
    std::string problem;
    // Nothing may be copied into the tables before this test has passed.
    if (!parse_backup(contents, b, problem)) {
        notice_on_row24(p, "NOTHING LOADED: " + path + " is no whole backup, " + problem, 12);
        p.io.speaker.beep();
        return false;
    }
    take_picture(p, b, mode);
    // Starts the list 16 before the last station, so that its end is on the screen: 40 stations
    // give 24.
    p.keys.ListFirst = p.tables.LatestCount - 16;
    show_latest(p);
    p.core.LastErrorCode = 0;
    return true;
}

bool save_standard_backup(Program& p, std::string& why) {
    return save_as(p, std::string(kStandardName), false, why);
}

void save_backup(Program& p) {
    Display& d = p.io.display;
    // Without a frequency name the default is made from the time: a HeardTime of "151230" gives
    // "BK151230.BK".
    const std::string default_name =
        !p.files.FrequencyName.empty() ? p.files.FrequencyName : "BK" + p.core.HeardTime + ".BK";
    clear_row25(p);
    d.locate(24, 2);
    d.print("Consider using the format FREQxxxx or HFxxxxx for saving stations on this freq",
            false);
    d.box(0, row_line(p, 23), d.width() - 1, row_line(p, 24), 11);
    const std::string answer = ask_line(p, "Enter file if other than (" + default_name + ")");
    std::string why;
    // The result is not needed here, since save_as has already shown the outcome on row 24.
    save_as(p, answer.empty() ? default_name : answer, true, why);
}

void reload_backup(Program& p) {
    const StationTables& t = p.tables;
    // Appending takes Ctrl-A and at least one station in each table; otherwise the load replaces.
    // The choice is made before the file is asked for.
    const LoadMode mode = p.core.CommandKey == "\x01" && t.PositCount >= 1 && t.LatestCount >= 1
                              ? LoadMode::Append
                              : LoadMode::Replace;
    Display& d = p.io.display;
    d.cls();
    p.messaging.MessageWindowShown = 0;
    // No longer "MAP", so code that draws only on the map screen leaves this list alone.
    p.core.ScreenName = "OTHR";
    d.print("");
    d.print("The following backup files are available.  Typically you save files for special");
    d.print("events and for each frequency you monitor.  To facilitate reloading frequency ");
    d.print("files, you only need to type the numeric digits (for the band you are on).");
    d.print("");
    print_file_list(p, "BAKS\\*.BK");
    d.print("");
    d.print("Enter file for reload (or CR for none):", false);
    d.present();
    const std::string answer = text::trim(input_line(p, d.cursor_row(), d.cursor_col()));
    // An empty or blank answer gives up the load, with the tables unchanged.
    if (answer.empty()) {
        d.cls();
        d.print("TEKO HAS RESUMED PROCESSING...");
        d.locate(23, 1);
        d.print("Enter next TEKO command...");
        d.print("");
        d.print("load aborted... ", false);
        d.present();
        return;
    }
    load_backup(p, reload_name_for(answer, is_set(p.settings.HfBand)), mode);
}

void reload_standard_backup(Program& p) { load_backup(p, kStandardName, LoadMode::Replace); }
