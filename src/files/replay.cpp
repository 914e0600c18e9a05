/*
 * Plays stored position records back on the map by copying them in turn into one spare table slot
 * and letting the normal plotting draw it. replay_track_history asks for source and filter, keeps
 * the slot's contents, runs the loop until the source ends or Q is pressed, then restores slot and
 * cursor. In the loop a record is fetched, filtered and plotted, followed by a look at the
 * keyboard and a wait. Replay holds the place in the source and the pixels of the last course
 * line; speed and pause live in p.files, where take_key changes them.
 */
#include "files/replay.h"

#include <cmath>

#include "base/text.h"
#include "core/commands.h"
#include "core/configuration.h"
#include "core/error_trap.h"
#include "core/prompts.h"
#include "core/tick.h"
#include "core/wait.h"
#include "files/file_names.h"
#include "files/gpx.h"
#include "files/logs.h"
#include "map/map_cursor.h"
#include "map/map_screen.h"
#include "map/plotting.h"
#include "map/projection.h"
#include "packets/position_text.h"

namespace {

constexpr float kFast = 0.04f, kSlow = 0.4f;

struct Replay {
    bool from_file = false;
    std::string path;    // of the file source
    std::string filter;  // upper case; empty for every unit
    int index = 0;       // of the memory source
    std::string record;
    std::string last_key;
    // Where the previous point was drawn, and the end of its course line.
    bool drawn = false;
    float x = 0, y = 0, x2 = 0, y2 = 0;
};

float row_height(const Program& p) { return 14 * p.map.Geometry.W; }

void draw_legend(Program& p) {
    Display& d = p.io.display;
    const int h = static_cast<int>(std::lround(row_height(p)));
    d.locate(1, 51);
    d.print(" **** REPLAYING TRACKS *** ", false);
    d.box(404, 0, 639, h, 11);
    d.locate(24, 1);
    d.print(" *** REPLAY COMMANDS: PgUp/Dn, HOME, Calls, Slow, Fast, Pause(SPACE), Quit *** ",
            false);
    d.box(0, 23 * h, 639, 24 * h - 1, 14);
    d.present();
}

// The course line plot_station draws from a point, as map pixels.
bool course_line_end(const Program& p, const std::string& rec, const ScreenPoint& at, float& x2,
                     float& y2) {
    const float course = text::val(text::cols_view(rec, 45, 47));
    const float speed = text::val(text::cols_view(rec, 49, 51));
    // Course 0 counts as no course. x2 and y2 are left untouched then, so the caller must have set
    // them.
    if (course == 0 || speed < 0) return false;
    // The logarithm makes the line grow slowly with speed: about 6 pixels at speed 0 and 24 at
    // speed 12, before the map's scaling.
    const float len = 9 * std::log(speed + 2);
    // Turns a compass course, clockwise from north, into an angle from the x axis: 90 gives 0,
    // straight to the right. Screen y grows downward, hence the minus below.
    const float a = (90 - course) / 57.3f;
    x2 = at.x + std::cos(a) * len / p.map.View.cosLat;
    y2 = at.y - std::sin(a) * len * p.map.Geometry.V;
    return true;
}

void plot_point(Program& p, Replay& r) {
    StationTables& t = p.tables;
    Display& d = p.io.display;
    // Erases the previous course line by drawing over it in colour 0. This has to come before the
    // stored ends are replaced.
    if (r.drawn) map_line(d, r.x, r.y, r.x2, r.y2, 0);
    std::string& rec = slot_of(t.PositList, kReplaySlot);
    // next_record trims trailing blanks; the table's records have a fixed width, so they are put
    // back.
    rec = text::pad(r.record, kPositWidth);
    slot_of(t.PositMarks, kReplaySlot) = kTrue;
    p.settings.DeadReckoning = kFalse;
    plot_station(p, kReplaySlot);
    const GeoPosition at = text_to_position(rec);
    const ScreenPoint s = project(p, at.latitude, at.longitude);
    d.circle(pixel(s.x), pixel(s.y), 3, 11);
    r.drawn = true;
    // Both ends start at the point itself, so that without a course the next erase covers a line
    // of no length.
    r.x = r.x2 = s.x;
    r.y = r.y2 = s.y;
    course_line_end(p, rec, s, r.x2, r.y2);
    d.present();
}

float zoom_factor(unsigned char scan_code) {
    // 0 means that the key is no zoom key. Home gives 1, which leaves the range as it is but still
    // recentres the map.
    switch (scan_code) {
        case scan::PgUp:
            return 2.0f;
        case scan::PgDn:
            return 0.5f;
        case scan::CtrlPgUp:
            return 8.0f;
        case scan::ShiftF3:
            return 0.125f;
        case scan::Home:
            return 1.0f;
        default:
            return 0.0f;
    }
}

std::vector<std::string> replayed_records(Program& p, const Replay& r) {
    // The filter is not applied here: an export covers the whole source, whatever unit is being
    // shown. A file that cannot be read gives an empty list.
    if (!r.from_file) {
        std::vector<std::string> records;
        for (int i = 1; i <= p.tables.TrackCount; ++i)
            records.push_back(slot_of(p.tables.TrackMemory, i));
        return records;
    }
    std::string contents;
    if (p.io.files.read_all(r.path, contents) != 0) return {};
    return log_records(contents, kPositWidth, 1u << 20);
}

void export_gpx(Program& p, const Replay& r) {
    const std::string path = gpx_name_for(p, r.from_file ? r.path : "");
    Display& d = p.io.display;
    d.locate(23, 2);
    const bool ok = write_gpx(p, path, replayed_records(p, r));
    d.locate(23, 2);
    d.print(text::pad(ok ? " GPX written: " + path : " GPX NOT written: " + path, 60), false);
}

void take_key(Program& p, Replay& r, const std::string& key) {
    FilesState& f = p.files;
    // The cursor moves to the replayed point first, because a zoom below recentres the map on the
    // cursor.
    const GeoPosition at = text_to_position(slot_of(p.tables.PositList, kReplaySlot));
    p.selection.CursorLat = at.latitude;
    p.selection.CursorLon = at.longitude;
    if (key.size() == 2 && key[0] == '\0') {
        const float factor = zoom_factor(static_cast<unsigned char>(key[1]));
        if (factor != 0) {
            p.settings.MapRange *= factor;
            recentre_on_cursor(p);
            // The map was recentred, so the stored pixels no longer mark the old line and must not
            // be erased.
            r.drawn = false;
        }
    }
    if (key == "C") p.map.features.Call = flag(!is_set(p.map.features.Call));
    if (key == "F") f.ReplayDelay = kFast;
    if (key == "S") f.ReplayDelay = kSlow;
    if (key == "P" || key == " ") f.ReplayPaused = !f.ReplayPaused;
    if (key == "G") export_gpx(p, r);
    // Drawn again after each key, since a zoom may have covered the legend and the pause text
    // stands in its top box.
    draw_legend(p);
}

// The next record of the source; false after the last one.
bool next_record(Program& p, Replay& r) {
    if (!r.from_file) {
        if (++r.index > p.tables.TrackCount) return false;
        r.record = text::rtrim(slot_of(p.tables.TrackMemory, r.index));
        return true;
    }
    FileSystem& files = p.io.files;
    if (files.eof(kReplayChannel)) return false;
    std::string line;
    if (files.read_line(kReplayChannel, line) != 0) return false;
    for (char& c : line)
        if (c == '\0') c = ' ';
    r.record = text::rtrim(line);
    return true;
}

bool choose_file(Program& p, Replay& r) {
    Display& d = p.io.display;
    d.cls();
    p.messaging.MessageWindowShown = 0;
    d.print("Track history files are automatically saved when ever a system save (ctrl-S)");
    d.print("is performed, or periodically whenever 100 position reports have been logged.");
    d.print("Track history files are named TKddhhmm.HST where ddhhmm is the day, hour and");
    d.print("minute that the file was saved. If several files result from one event, they");
    d.print("can be concatenated together using any editor and renamed for easy recall.");
    d.print("");
    d.print("The following TRACK HISTORY files are in this directory:");
    d.print("");
    print_file_list(p, "HSTS\\*.hst");
    std::string name = text::trim(ask_line(p, "Enter Filename desired "));
    // The search starts at the second character, so a leading dot is not taken for an extension.
    // "TK121530" becomes "TK121530.HST".
    if (text::instr(name, ".", 2) == 0) name += ".HST";
    r.path = in_data_folder(name, "HSTS");
    // The file listing has wiped the map; with this name replay_track_history draws it again.
    p.core.ScreenName = "none";
    p.core.CurrentFileName = r.path;
    if (const int code = p.io.files.open(r.path, OpenMode::Input, kReplayChannel)) {
        error_trap(p, code);
        open_prompt(p);
        d.print("FILE ERROR!", false);
        d.present();
        return false;
    }
    return true;
}

void run_replay(Program& p, Replay& r) {
    FilesState& f = p.files;
    for (;;) {
        // While paused no new record is fetched and the old one is plotted again on each pass,
        // which keeps the keys working and shows the point after a zoom.
        if (f.ReplayPaused) {
            p.io.display.locate(1, 51);
            p.io.display.print(" PAUSE!  Hit (P) to continue ", false);
        } else if (!next_record(p, r)) {
            return;
        }
        // The filter is compared as a prefix, so a partial call lets through the units that begin
        // with it, and an empty one matches everything. Records that fail are passed over without
        // a wait.
        if (text::left(r.record, static_cast<int>(r.filter.size())) == r.filter) {
            Display& d = p.io.display;
            d.locate(25, 1);
            d.print(text::pad(r.record, 79), false);
            plot_point(p, r);
            r.last_key = text::upper(p.io.keyboard.inkey());
            if (!r.last_key.empty()) take_key(p, r, r.last_key);
            wait_seconds(p, f.ReplayDelay);
        } else if (f.ReplayPaused) {
            wait_seconds(p, f.ReplayDelay);  // nothing to show: do not spin
        }
        if (r.last_key == "Q") return;
        // With the keyboard gone no key could end the pause.
        if (p.io.keyboard.closed() && f.ReplayPaused) return;
    }
}

}  // namespace

std::string gpx_name_for(const Program& p, const std::string& history_path) {
    if (history_path.empty()) return "HSTS\\TK" + p.core.HeardTime + ".GPX";
    const std::size_t dot = history_path.find_last_of('.');
    const std::size_t slash = history_path.find_last_of("\\/:");
    // A dot before the last separator belongs to a folder name: "A.B\RUN" gives "A.B\RUN.GPX",
    // while "A\RUN.HST" gives "A\RUN.GPX".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return history_path + ".GPX";
    return history_path.substr(0, dot) + ".GPX";
}

bool write_gpx(Program& p, const std::string& path, const std::vector<std::string>& records) {
    const std::string document =
        gpx_from_records(records, gpx_date_from_text(p.io.clock.date_text()), p.settings.UtcOffset)
            .document;
    p.core.CurrentFileName = path;
    const auto write_all = [&](int channel) { return p.io.files.write(channel, document, false); };
    return with_error_trap(p, [&] {
               return write_through_temporary(p.io.files, path, kLogChannel, write_all);
           }) == 0;
}

void replay_track_history(Program& p) {
    Display& d = p.io.display;
    open_prompt(p);
    d.print("REPLAY from track history (F)ile or from (M)emory? _", false);
    d.present();
    Replay r;
    r.from_file = get_key_timed(p) == "F";
    if (r.from_file && !choose_file(p, r)) return;
    r.filter =
        text::upper(text::trim(ask_line(p, "Enter one unit callsign, or RETURN to see all ")));
    if (p.core.ScreenName != "MAP") {
        draw_map(p);
    } else {
        close_prompt(p);
    }
    p.files.ReplayDelay = kSlow;
    p.files.ReplayPaused = false;
    // Copies, not references, because plot_point overwrites the slot and its mark.
    const std::string kept = slot_of(p.tables.PositList, kReplaySlot);
    const float kept_mark = slot_of(p.tables.PositMarks, kReplaySlot);
    draw_legend(p);
    run_replay(p, r);
    slot_of(p.tables.PositList, kReplaySlot) = kept;
    slot_of(p.tables.PositMarks, kReplaySlot) = kept_mark;
    p.files.ReplayPaused = false;
    if (r.from_file) p.io.files.close(kReplayChannel);
    d.locate(24, 1);
    d.print(text::blanks(79), false);
    const int h = static_cast<int>(std::lround(row_height(p)));
    d.box(0, 23 * h, 639, 24 * h - 1, 0);
    // take_key leaves the cursor on a replayed point; it goes back to the centre of the map as now
    // shown.
    p.selection.CursorLat = p.settings.MapCenterLat;
    p.selection.CursorLon = p.settings.MapCenterLon;
    update_cursor(p);
    tick(p);
}
