#include "files/logs.h"

#include "base/text.h"
#include "core/commands.h"
#include "core/error_trap.h"
#include "files/file_names.h"

namespace {

// Writes entries 1..count of a table to the dated file, after what a file of
// the same name already holds (two writes in one minute must not lose the first).
LogWrite write_dated_file(Program& p, std::string_view label, const std::string& name,
                          std::string_view folder, const std::string* entries, int count) {
    if (count < 1) return LogWrite::Nothing;
    if (!is_set(p.settings.LogEnabled) && !p.files.ForcedWrite) return LogWrite::Skipped;
    Display& d = p.io.display;
    d.print(" | " + std::string(label) + "=" + name, false);
    const int row = d.cursor_row(), col = d.cursor_col();
    d.present();
    const std::string path = in_data_folder(name, folder);
    p.files.ForcedWrite = false;
    FileSystem& files = p.io.files;
    // The entries go after what a file of the same minute already holds, in
    // one write to the file opened for appending: the cost does not grow
    // with the file, and a crash in the middle leaves every line before the
    // one being written whole (the next append starts on a line of its own).
    std::string batch;
    for (int i = 1; i <= count; ++i) {
        batch += text::rtrim_view(entries[i]);
        batch += "\r\n";
    }
    p.core.CurrentFileName = path;
    const int code = with_error_trap(p, [&] {
        int rc = files.open(path, OpenMode::Append, kLogChannel);
        if (rc != 0) return rc;
        rc = files.write(kLogChannel, batch, false);
        const int closed = files.close(kLogChannel);
        return rc != 0 ? rc : closed;
    });
    if (code != 0) {
        // Beside the name, wherever the trap printed its word.
        d.locate(row, col);
        d.print(" NOT WRITTEN", false);
        d.present();
        return LogWrite::Failed;
    }
    return LogWrite::Written;
}

}  // namespace

LogWrite write_track_file(Program& p) {
    const StationTables& t = p.tables;
    return write_dated_file(p, "TRACK-HISTORY", "TK" + p.core.HeardTime + ".HST", "HSTS",
                            t.TrackMemory.data(), t.TrackCount);
}

LogWrite write_beacon_file(Program& p) {
    const StationTables& t = p.tables;
    return write_dated_file(p, "BEACON-LOG", "BL" + p.core.HeardTime + ".LOG", "LOGS",
                            t.AllBeaconList.data(), std::min(t.LogPosition, kLastLogSlot));
}

void write_track_history(Program& p, bool forced) {
    p.files.ForcedWrite = forced;
    const LogWrite done = write_track_file(p);
    // An empty table returns before write_dated_file clears the flag, so it is cleared here too;
    // left set, it would force a later ordinary write.
    p.files.ForcedWrite = false;
    if (done == LogWrite::Nothing || done == LogWrite::Failed) return;
    StationTables& t = p.tables;
    for (int s = 1; s <= t.PositCount; ++s) slot_of(t.TrackMemory, s) = slot_of(t.PositList, s);
    t.TrackCount = t.PositCount;
    p.io.speaker.beep();
}

void write_beacon_log(Program& p, bool forced) {
    p.files.ForcedWrite = forced;
    const LogWrite done = write_beacon_file(p);
    p.files.ForcedWrite = false;
    if (done == LogWrite::Nothing || done == LogWrite::Failed) return;
    StationTables& t = p.tables;
    constexpr int kKeep = 10;
    if (t.LogPosition > kKeep) {
        // With LogPosition 12, slots 3 to 12 move to 1 to 10. Copying upwards reads each source
        // slot before it is overwritten.
        for (int i = 1; i <= kKeep; ++i) {
            slot_of(t.AllBeaconList, i) =
                slot_of(t.AllBeaconList, std::min(t.LogPosition - kKeep + i, kLastLogSlot));
        }
        t.LogPosition = kKeep;
    }
    p.io.speaker.beep();
}

std::vector<std::string> log_records(std::string_view contents, int width, std::size_t limit) {
    if (const auto z = contents.find('\x1a'); z != std::string_view::npos)
        contents = contents.substr(0, z);
    std::vector<std::string> records;
    std::size_t start = 0;
    // Past the limit the scan runs on, but nothing more is stored.
    const auto take = [&](std::size_t end) {
        if (records.size() >= limit) return;
        std::string line(contents.substr(start, end - start));
        for (char& c : line)
            if (c == '\0') c = ' ';
        records.push_back(text::pad(line, width));
    };
    for (std::size_t i = 0; i < contents.size(); ++i) {
        if (contents[i] != '\r' && contents[i] != '\n') continue;
        take(i);
        // CR LF counts as one line end; without the skip, its LF would add a blank record after
        // every line.
        if (contents[i] == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A last line without a line end still counts, while text that ends in one adds no extra
    // record.
    if (start < contents.size()) take(contents.size());
    return records;
}

// The full logs during a run: the table code shortens them itself.
bool save_beacon_log(Program& p) {
    // Nothing and Skipped count as success here, so with LogEnabled off the caller may still
    // shorten its table.
    const LogWrite done = write_beacon_file(p);
    if (done == LogWrite::Failed) return false;
    p.io.speaker.beep();
    return true;
}

bool save_track_history(Program& p) {
    const LogWrite done = write_track_file(p);
    if (done == LogWrite::Failed) return false;
    p.io.speaker.beep();
    return true;
}

void write_beacon_log_if_full(Program& p) {
    if (p.tables.LogPosition >= kLastLogSlot) write_beacon_log(p);
}
