#include "files/logs.h"

#include <gtest/gtest.h>

#include "core/commands.h"
#include "files/backup.h"
#include "files_fixture.h"
#include "stations/tables.h"

namespace {

using files_test::fill_tables;
using files_test::Station;

// log_records pads each record to the given width, here 200, so the blanks are taken off again.
// Trailing blanks present in the file vanish as well, so this cannot show whether the writer
// removed them.
std::vector<std::string> lines_of(const std::string& file) {
    std::vector<std::string> lines = log_records(file, 200, 1000);
    for (std::string& line : lines) line = text::rtrim(line);
    return lines;
}

std::vector<std::string> folder(Harness& h, const char* pattern) {
    std::vector<std::string> names;
    h.fs().list(pattern, names);
    return names;
}

// Fills slots 1 to n. The six blanks bring a one-digit name such as TRK1 to the 10 columns that
// the name field takes.
void fill_tracks(Program& p, int n) {
    for (int i = 1; i <= n; ++i)
        p.tables.TrackMemory[static_cast<std::size_t>(i)] =
            text::pad("TRK" + std::to_string(i) + "      221100 @221100/3901.00N/07630.00W>", 80);
    p.tables.TrackCount = n;
}

TEST(Logs, ANamedSaveWritesBothLogsEvenWithLoggingOff) {
    for (const bool logging : {true, false}) {
        Station s;
        s.h.settings().LogEnabled = flag(logging);
        s.h.set_heard_time("231015");
        // The sizes differ on purpose: 30 log entries are cut to 10, and 5 tracks give way to the
        // 4 known positions.
        fill_tables(s.p(), 3, 4, 30, 1);
        fill_tracks(s.p(), 5);
        s.h.answer("EVENT");
        save_backup(s.p());
        const auto log = lines_of(s.h.fs().get("LOGS\\BL231015.LOG"));
        ASSERT_EQ(log.size(), 30u) << logging;
        EXPECT_EQ(log[29], "K230XYZ   221000 logged 30");
        const auto history = lines_of(s.h.fs().get("HSTS\\TK231015.HST"));
        ASSERT_EQ(history.size(), 5u) << logging;
        EXPECT_EQ(history[0], "TRK1      221100 @221100/3901.00N/07630.00W>");
        // The log keeps entries 21 to 30 as 1 to 10; the track memory starts
        // again from where every known station is.
        EXPECT_EQ(s.t().LogPosition, 10);
        EXPECT_EQ(text::rtrim(s.t().AllBeaconList[1]), "K221XYZ   221000 logged 21");
        EXPECT_EQ(s.t().TrackCount, 4);
        EXPECT_EQ(s.t().TrackMemory[4], s.t().PositList[4]);
        EXPECT_TRUE(s.h.screen_contains(" | TRACK-HISTORY=TK231015.HST | BEACON-LOG=BL231015.LOG"));
    }
}

TEST(Logs, NothingToWriteWritesNothing) {
    Station s;
    fill_tables(s.p(), 1, 1, 0, 1);
    s.h.answer("EVENT");
    save_backup(s.p());
    EXPECT_TRUE(folder(s.h, "LOGS\\*.*").empty());
    EXPECT_TRUE(folder(s.h, "HSTS\\*.*").empty());
    // The backup itself is written even when both logs have nothing to add.
    EXPECT_TRUE(s.h.file_exists("BAKS\\EVENT.BK"));
}

TEST(Logs, FullLogsDuringTheRun) {
    // Logging on: the full log goes to its file, the newest entries stay.
    Station s;
    s.h.set_heard_time("231016");
    // log_append only makes room and moves LogPosition; the caller then stores the text in that
    // slot.
    for (int n = 1; n <= 49; ++n) {
        log_append(s.p());
        s.t().AllBeaconList[static_cast<std::size_t>(s.t().LogPosition)] =
            "entry " + std::to_string(n);
    }
    const auto log = lines_of(s.h.fs().get("LOGS\\BL231016.LOG"));
    ASSERT_EQ(log.size(), 49u);
    // The 49th call writes the file before its caller has stored any text, so the file has 49
    // records but "entry 48" is the last one to check. "entry 49" then goes into slot 10 of the
    // shortened table.
    EXPECT_EQ(log[47], "entry 48");
    EXPECT_EQ(s.t().LogPosition, 10);
    EXPECT_EQ(s.t().AllBeaconList[10], "entry 49");

    // Logging off: a full track memory is not written, but starts again.
    Station off;
    off.h.settings().LogEnabled = kFalse;
    fill_tables(off.p(), 2, 3, 0, 1);
    // 198 entries fit. The 199th finds the memory full, which restarts it from the 3 known
    // positions, so "move 199" lands in slot 4.
    for (int n = 1; n <= 199; ++n) track_append(off.p(), "move " + std::to_string(n));
    EXPECT_TRUE(folder(off.h, "HSTS\\*.*").empty());
    EXPECT_EQ(off.t().TrackCount, 4);
    EXPECT_EQ(text::rtrim(off.t().TrackMemory[4]), "move 199");
}

TEST(Logs, TwoWritesInOneMinuteKeepBoth) {
    Station s;
    s.h.set_heard_time("231017");
    fill_tables(s.p(), 1, 1, 0, 1);
    fill_tracks(s.p(), 3);
    write_track_history(s.p());
    // The first write restarted the track memory, so it is filled anew. The heard time has not
    // changed, so both writes share one file, which must hold 3 + 2 = 5 records.
    fill_tracks(s.p(), 2);
    write_track_history(s.p());
    const auto history = lines_of(s.h.fs().get("HSTS\\TK231017.HST"));
    ASSERT_EQ(history.size(), 5u);
    EXPECT_EQ(history[2], "TRK3      221100 @221100/3901.00N/07630.00W>");
    EXPECT_EQ(history[4], "TRK2      221100 @221100/3901.00N/07630.00W>");
}

// Each entry is written without its trailing blanks, whatever its length
// and wherever its last other character stands; blanks inside stay.
TEST(Logs, EntriesLoseOnlyTheirTrailingBlanks) {
    Station s;
    s.h.set_heard_time("231018");
    fill_tables(s.p(), 1, 1, 0, 1);
    std::string want;
    int n = 0;
    // The lengths and blank counts lie on and beside multiples of 16. Twelve lengths times six
    // blank counts make 72 entries, which the track memory holds without being full.
    for (const std::size_t length : {0u, 1u, 7u, 15u, 16u, 17u, 31u, 32u, 33u, 79u, 80u, 120u})
        for (const std::size_t blanks : {0u, 1u, 15u, 16u, 17u, 40u}) {
            std::string entry;
            for (std::size_t i = 0; i < length; ++i)
                entry += i % 5 == 2 ? ' ' : static_cast<char>('A' + i % 26);
            entry += std::string(blanks, ' ');
            s.p().tables.TrackMemory[static_cast<std::size_t>(++n)] = entry;
            // The 33-character text already ends in a blank, since 32 % 5 is 2, so the expected
            // line must be trimmed too. An entry of blanks alone leaves a bare CR LF.
            want += text::rtrim(entry) + "\r\n";
        }
    s.p().tables.TrackCount = n;
    write_track_history(s.p());
    EXPECT_EQ(s.h.fs().get("HSTS\\TK231018.HST"), want);
}

TEST(Logs, AFailedWriteKeepsTheTableAndTheOldFile) {
    // No HSTS folder: the trap's message, and the track memory as it was.
    Harness h;
    h.station_on_com1("N0TKO", "3900.00N/07630.00W/");
    fill_tables(h.program(), 2, 2, 0, 1);
    for (int n = 1; n <= 198; ++n) track_append(h.program(), "move " + std::to_string(n));
    track_append(h.program(), "one more");
    EXPECT_NE(h.row(1).find("ERROR! Check your"), std::string::npos) << h.row(1);
    EXPECT_EQ(h.program().tables.TrackCount, 199);

    // A full disk: the lines of the same minute stay whole, the table is not
    // cut, and once there is room again every entry is written on lines of
    // its own after what the failed write left.
    Station s;
    s.h.set_heard_time("231018");
    fill_tables(s.p(), 1, 1, 20, 1);
    s.h.fs().put("LOGS\\BL231018.LOG", "earlier line\r\n");
    s.h.fs().fail_writes_after(100);
    write_beacon_log(s.p());
    EXPECT_EQ(s.h.fs().get("LOGS\\BL231018.LOG").rfind("earlier line\r\n", 0), 0u);
    EXPECT_EQ(s.t().LogPosition, 20);
    EXPECT_TRUE(s.h.screen_contains("BEACON-LOG=BL231018.LOG NOT WRITTEN"));
    s.h.fs().fail_writes_after(-1);
    write_beacon_log(s.p());
    const auto log = lines_of(s.h.fs().get("LOGS\\BL231018.LOG"));
    ASSERT_GE(log.size(), 21u);
    EXPECT_EQ(log[0], "earlier line");
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(log[log.size() - 21 + static_cast<std::size_t>(n)],
                  "K" + std::to_string(200 + n) + "XYZ   221000 logged " + std::to_string(n));
    EXPECT_EQ(s.t().LogPosition, 10);
}

// A full log adds its entries to the minute's file and writes nothing else:
// with room on the disk for just those bytes, the write succeeds however
// long the file already is. A last line left without its line end (a write
// cut short) is ended first.
TEST(Logs, AFullLogWritesOnlyItsOwnLines) {
    const std::string earlier = [] {
        std::string lines;
        for (int n = 0; n < 5000; ++n) lines += "K9XYZ     221000 an earlier line " + std::to_string(n) + "\r\n";
        return lines;
    }();
    for (const std::string& held : {std::string(), earlier, earlier + "cut sh"}) {
        Station s;
        s.h.set_heard_time("231021");
        fill_tables(s.p(), 1, 1, 49, 1);
        if (!held.empty()) s.h.fs().put("LOGS\\BL231021.LOG", held);
        std::string batch;
        for (int n = 1; n <= 49; ++n)
            batch += "K" + std::to_string(200 + n) + "XYZ   221000 logged " + std::to_string(n) + "\r\n";
        const bool cut = !held.empty() && held.back() != '\n';
        s.h.fs().fail_writes_after(static_cast<long long>(batch.size() + (cut ? 2 : 0)));
        write_beacon_log(s.p());
        EXPECT_FALSE(s.h.screen_contains("NOT WRITTEN")) << held.size();
        EXPECT_EQ(s.h.fs().get("LOGS\\BL231021.LOG"), held + (cut ? "\r\n" : "") + batch)
            << held.size();
        EXPECT_EQ(s.t().LogPosition, 10);
    }
}

TEST(Logs, TheSKeyWritesAFullLog) {
    Station s;
    s.h.set_heard_time("231019");
    fill_tables(s.p(), 1, 1, 49, 1);
    write_beacon_log_if_full(s.p());
    EXPECT_EQ(lines_of(s.h.fs().get("LOGS\\BL231019.LOG")).size(), 49u);
    EXPECT_EQ(s.t().LogPosition, 10);
    // Ten entries remain after the first call, so this one must leave the table alone.
    write_beacon_log_if_full(s.p());  // not full now: nothing more
    EXPECT_EQ(s.t().LogPosition, 10);
}

TEST(Logs, RecordsOfAHistoryFile) {
    // CR LF, LF and CR each end a record, a NUL becomes a blank, and Ctrl-Z ends the file. Records
    // are padded to the width of 4. The explicit length carries the string past its NUL.
    const auto records = log_records(std::string("A\r\nB\nC\rD\0E\r\n\x1aignored", 18), 4, 10);
    EXPECT_EQ(records, (std::vector<std::string>{"A   ", "B   ", "C   ", "D E "}));
    // The last argument limits the number of records, so the third line is left out.
    EXPECT_EQ(log_records("1\n2\n3\n", 1, 2).size(), 2u);
}

}  // namespace
