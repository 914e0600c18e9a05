/*
 * Checks that a station's latest, posit and log records, its hourly counts and its map view
 * survive a trip through a text backup file, and that a file which cannot be used leaves the
 * tables alone. Most tests fill one station, save it, copy the file by hand into a second
 * station's own file system, load it there and compare the two. Others feed in hand-written files,
 * or drive the operator's dialogue with queued answers and then read the screen rows. The last
 * group cuts files short, corrupts them, removes the folder or makes writes fail, and looks at
 * what was kept and which reason is shown. Answers, faults and the command key have to be set
 * before the call that uses them.
 */
#include "files/backup.h"

#include <gtest/gtest.h>

#include "core/commands.h"
#include "core/configuration.h"
#include "core/error_trap.h"
#include "core/prompts.h"
#include "tnc/quit.h"
#include "files/backup_format.h"
#include "files_fixture.h"

namespace {

using files_test::fill_tables;
using files_test::Station;

// Compares two stations slot by slot. The sizes are asserted first because the loops run on x's
// counts and index both tables with them. A failed ASSERT in here returns from this helper only,
// so the calling test carries on after it.
void expect_same_tables(Program& a, Program& b, int from_latest = 1, int from_posits = 1) {
    const StationTables &x = a.tables, &y = b.tables;
    ASSERT_EQ(x.LatestCount, y.LatestCount);
    ASSERT_EQ(x.PositCount, y.PositCount);
    ASSERT_EQ(x.LogPosition, y.LogPosition);
    ASSERT_EQ(x.HourColumn, y.HourColumn);
    for (int s = from_latest; s <= x.LatestCount; ++s)
        EXPECT_EQ(x.LatestList[static_cast<std::size_t>(s)],
                  y.LatestList[static_cast<std::size_t>(s)])
            << "latest slot " << s;
    for (int s = from_posits; s <= x.PositCount; ++s)
        EXPECT_EQ(x.PositList[static_cast<std::size_t>(s)],
                  y.PositList[static_cast<std::size_t>(s)])
            << "posit slot " << s;
    for (int s = 1; s <= x.LogPosition; ++s)
        EXPECT_EQ(x.AllBeaconList[static_cast<std::size_t>(s)],
                  y.AllBeaconList[static_cast<std::size_t>(s)])
            << "log entry " << s;
    // The counts are indexed by column, then slot. Columns start at 1 but slots start at 0, as
    // slot 0 holds a count that belongs to no record in the latest list; with 2 columns and 3
    // stations this compares 2 x 4 = 8 numbers.
    for (int c = 1; c <= x.HourColumn; ++c)
        for (int s = 0; s <= x.LatestCount; ++s)
            EXPECT_EQ(x.HourlyCounts[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)],
                      y.HourlyCounts[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)])
                << "count " << c << "," << s;
}

// Fills the tables with the fixture's default sizes, which give 59 latest records: the list is
// then expected to start at 59 - 16 = 43. The view numbers 38.5, -0.25 and 128 are exact in
// binary, so they can be compared with EXPECT_EQ after being written as text and read again.
TEST(Backup, FullTablesComeBackWhole) {
    Station a;
    fill_tables(a.p());
    a.h.settings().MapCenterLat = 38.5f;
    a.h.settings().MapCenterLon = -0.25f;
    a.h.settings().MapRange = 128;
    ASSERT_TRUE(write_backup(a.p(), "FULL.BK"));

    Station b;
    // Each station has a file system of its own, so the saved file must be carried over before b
    // can load it.
    b.h.fs().put("BAKS\\FULL.BK", a.h.fs().get("BAKS\\FULL.BK"));
    // A range other than the saved 128, so that finding 128 after the load shows it came from the
    // file.
    b.h.settings().MapRange = 8;
    ASSERT_TRUE(load_backup(b.p(), "FULL.BK", LoadMode::Replace));
    // The uplink of the saved run comes back as an ordinary object.
    std::string& uplink = a.t().PositList[7];
    // Position 18 counts from 1: ten characters of call, six of time, a blank, then the mark. The
    // save leaves the '+' in a's own table; the load turns it into '*', so a's record gets the
    // same change before the tables are compared.
    EXPECT_EQ(text::at(uplink, 18), '+');
    text::put(uplink, 18, "*");
    expect_same_tables(a.p(), b.p());
    EXPECT_EQ(b.h.settings().MapCenterLat, 38.5f);
    EXPECT_EQ(b.h.settings().MapCenterLon, -0.25f);
    EXPECT_EQ(b.h.settings().MapRange, 128);
    // The picture saved again is the same file.
    b.t().PositList[7] = a.t().PositList[7];
    // The '+' has to go back in, since the load replaced it. With the '*' left there the second
    // file would differ from the first in that one character.
    text::put(b.t().PositList[7], 18, "+");
    ASSERT_TRUE(write_backup(b.p(), "AGAIN.BK"));
    EXPECT_EQ(b.h.fs().get("BAKS\\AGAIN.BK"), a.h.fs().get("BAKS\\FULL.BK"));
    // The LATEST list is shown from LatestCount - 16.
    EXPECT_EQ(b.p().keys.ListFirst, 43);
    EXPECT_EQ(b.p().core.ScreenName, "LSL");
}

// Pins the exact bytes of a small backup: one latest record, one posit, two log entries and two
// hour columns. Changing the spacing, the order of the sections or the line ends breaks this test
// even if the loader could still read the result.
TEST(Backup, FileLayoutLineByLine) {
    Station s;
    fill_tables(s.p(), 1, 1, 2, 2);
    s.t().HourlyCounts[1][0] = 11;
    s.t().HourlyCounts[1][1] = 3;
    s.t().HourlyCounts[2][0] = 12;
    s.t().HourlyCounts[2][1] = 0;
    s.h.settings().MapCenterLat = 0.5f;
    s.h.settings().MapCenterLon = -76.125f;
    s.h.settings().MapRange = 1.25f;
    ASSERT_TRUE(write_backup(s.p(), "LAYOUT.BK"));
    // Each header number starts a field of 14 characters. A number has a blank or a minus in front
    // and a blank behind, and a fraction has no leading zero, so 0.5 and -76.125 give " .5 -76.125
    // ". Records lose their trailing blanks. The counts go column by column, slot 0 first: 11 and
    // 3, then 12 and 0, with no line end after them.
    const std::string expected =
        " 1             1             2             2 \r\n"
        " .5 -76.125  1.25 \r\n" +
        text::rtrim(s.t().LatestList[1]) + "\r\n" + text::rtrim(s.t().PositList[1]) + "\r\n" +
        text::rtrim(s.t().AllBeaconList[1]) + "\r\n" + text::rtrim(s.t().AllBeaconList[2]) +
        "\r\n"
        " 11  3  12  0 ";
    EXPECT_EQ(s.h.fs().get("BAKS\\LAYOUT.BK"), expected);

    // No stations: the header, the view, the log and the counts of slot 0.
    Station e;
    // Two hour columns without stations still give 2 x (0 + 1) = 2 counts, because slot 0 is
    // written for each column.
    fill_tables(e.p(), 0, 0, 1, 2);
    e.t().HourlyCounts[1][0] = 5;
    e.t().HourlyCounts[2][0] = 6;
    ASSERT_TRUE(write_backup(e.p(), "EMPTY.BK"));
    EXPECT_EQ(e.h.fs().get("BAKS\\EMPTY.BK"),
              " 0             0             1             2 \r\n"
              " 39.25  76.5  64 \r\n" +
                  text::rtrim(e.t().AllBeaconList[1]) + "\r\n 5  6 ");
}

TEST(Backup, ASaveOfAnEarlierRunStillLoads) {
    // As an earlier run wrote it: the counts' last line ends with CR LF and a
    // Ctrl-Z, an uplinked object, commas between the view numbers.
    Station s;
    // The header announces 2 latest records, 1 posit, 1 log entry and 1 hour column, so four
    // record lines follow the view and then 1 x (2 + 1) = 3 counts. They fill slots 0, 1 and 2 of
    // column 1 with 14, 0 and 9.
    s.h.fs().put("BAKS\\OLDRUN.BK",
                 " 2             1             1             1 \r\n"
                 " 39.1 , 76.6 , 32 \r\n"
                 "W3ABC     211455 W3ABC-2 beacon\r\n"
                 "N3XYZ-9   211456 NEW\r\n"
                 "N3XYZ-9   211456 +211456/3901.50N/07633.25W>045/030 obj\r\n"
                 "W3ABC     211455 W3ABC-2 beacon\r\n"
                 " 14  0  9 \r\n\x1a");
    // On failure the message shows row 24, where a refused load puts its reason.
    ASSERT_TRUE(load_backup(s.p(), "OLDRUN.BK", LoadMode::Replace)) << s.h.row(24);
    EXPECT_EQ(s.t().LatestCount, 2);
    EXPECT_EQ(text::rtrim(s.t().LatestList[2]), "N3XYZ-9   211456 NEW");
    // Records are stored trimmed, so the load has to pad them back to the full 120 characters of a
    // latest slot.
    EXPECT_EQ(s.t().LatestList[2].size(), 120u);
    EXPECT_EQ(text::rtrim(s.t().PositList[1]),
              "N3XYZ-9   211456 *211456/3901.50N/07633.25W>045/030 obj");
    EXPECT_EQ(s.t().HourlyCounts[1][2], 9);
    EXPECT_EQ(s.h.settings().MapRange, 32);
}

// Covers how a typed name becomes a file name. For a reload, four digits become a FREQ name and,
// with the HF flag set, five digits become an HF name; 12345 without the flag and the seven-digit
// number only get the extension. Letters are raised to capitals, and a name that has its own
// extension keeps it.
TEST(Backup, NameRules) {
    struct Case {
        const char* typed;
        bool hf;
        const char* name;
    } reload[] = {
        {"1445", false, "FREQ1445.BK"}, {"14105", true, "HF14105.BK"},
        {"12345", false, "12345.BK"},   {"freq1445", false, "FREQ1445.BK"},
        {"a:old", false, "A:OLD.BK"},   {"\\DATA\\X.BK", false, "\\DATA\\X.BK"},
        {"A.X", false, "A.X"},          {"1234567", true, "1234567.BK"},
    };
    for (const Case& c : reload) EXPECT_EQ(reload_name_for(c.typed, c.hf), c.name) << c.typed;
    // The save looks for a dot only from the third character on.
    EXPECT_EQ(save_name_for("A.X"), "A.X.BK");
    // Here the dot is the third character, so it is seen and nothing is added; in "A.X" it is the
    // second and is missed.
    EXPECT_EQ(save_name_for("AB.X"), "AB.X");
    // The save keeps the case as typed, while the reload turns "freq1445" into capitals.
    EXPECT_EQ(save_name_for("Event"), "Event.BK");

    // A bare name is looked for in BAKS. A name with a drive, a leading backslash or a leading
    // ".\" is used as it stands. The file exists only at the expected path, so a load that looks
    // elsewhere fails.
    struct Folder {
        const char* name;
        const char* path;
    } folders[] = {{"FREQ1445.BK", "BAKS\\FREQ1445.BK"},
                   {"A:OLD.BK", "A:OLD.BK"},
                   {"\\DATA\\X.BK", "\\DATA\\X.BK"},
                   {".\\HERE.BK", ".\\HERE.BK"}};
    for (const Folder& f : folders) {
        Station s;
        // About the smallest file that loads: four zero counts and a view. With no hour columns
        // there is no line of counts to read, and single blanks between the numbers are enough.
        s.h.fs().put(f.path, " 0 0 0 0\r\n 1 2 3\r\n");
        EXPECT_TRUE(load_backup(s.p(), f.name, LoadMode::Replace)) << f.name;
    }
}

TEST(Backup, ReloadByFrequencyDigitsRemembersTheNameForTheNextSave) {
    Station s;
    s.h.fs().put("BAKS\\FREQ1445.BK", " 1 0 0 0\r\n 39 76 16\r\nW3ABC     211455 hi\r\n");
    s.h.fs().put("BAKS\\OTHER.BK", " 0 0 0 0\r\n 39 76 16\r\n");
    s.h.answer("1445");
    reload_backup(s.p());
    EXPECT_EQ(s.t().LatestCount, 1);
    EXPECT_TRUE(s.h.screen_contains("LATEST BCNS"));

    // An empty answer accepts the name offered. The heard time set next would give BK231015.BK as
    // the default if the reload had not left FREQ1445.BK behind.
    s.h.answer("");
    s.h.set_heard_time("231015");
    save_backup(s.p());
    EXPECT_TRUE(s.h.screen_contains("Enter file if other than (FREQ1445.BK)"));
    EXPECT_TRUE(s.h.screen_contains("SAVING BACKUP=FREQ1445.BK"));
    EXPECT_TRUE(s.h.fs().get("BAKS\\FREQ1445.BK").starts_with(" 1 "));
}

// The files hold only "x", which is no backup at all; that does not matter, as they are listed
// here but not loaded. The empty answer gives up the reload, so the three stations filled in stay
// and the prompt screen returns.
TEST(Backup, TheFileListAndAnEmptyAnswer) {
    Station s;
    s.h.fs().put("BAKS\\FREQ1445.BK", "x");
    s.h.fs().put("BAKS\\BACKUP.BK", "x");
    s.h.answer("");
    fill_tables(s.p(), 3, 3, 0, 1);
    reload_backup(s.p());
    EXPECT_EQ(s.t().LatestCount, 3);
    EXPECT_EQ(text::rtrim(s.h.row(1)), "TEKO HAS RESUMED PROCESSING...");
    EXPECT_EQ(text::rtrim(s.h.row(23)), "Enter next TEKO command...");
    EXPECT_EQ(s.h.row(25).substr(0, 16), "load aborted... ");

    // A name that is not there leaves the file list on the screen.
    s.h.answer("NOSUCH");
    reload_backup(s.p());
    EXPECT_TRUE(s.h.screen_contains("following backup files are available.")) << s.h.screen();
    // BACKUP.BK comes first although it was put in second. Its nine characters are filled out to
    // 16 before the next name starts.
    EXPECT_TRUE(s.h.screen_contains("BACKUP.BK       FREQ1445.BK"));
    EXPECT_TRUE(s.h.screen_contains("Enter file for reload (or CR for none):NOSUCH"));
    EXPECT_EQ(s.p().core.ScreenName, "OTHR");
}

// With no earlier name to offer, the default is BK, the heard time and .BK. The pixel checked
// below is the top left one of row 23: 22 rows of 14 pixels lie above it, and colour 14 is yellow.
TEST(Backup, SaveWithADatedDefaultName) {
    Station s;
    s.h.set_heard_time("231015");
    fill_tables(s.p(), 2, 2, 0, 1);
    s.h.answer("");
    save_backup(s.p());
    EXPECT_TRUE(s.h.screen_contains("Enter file if other than (BK231015.BK)"));
    EXPECT_TRUE(s.h.file_exists("BAKS\\BK231015.BK"));
    // A yellow box round rows 23 and 24 says it is done.
    EXPECT_EQ(s.h.pixel(0, 22 * 14), 14);
    EXPECT_FALSE(s.h.tones().empty());
}

// Works out how much of a saved picture fits behind the stations already there. The latest list
// goes from 50 to 59, so 9 of the 20 saved records fit and land in slots 51 to 59. The posits go
// from 70 to 79, again 9 records, in slots 71 to 79. What does not fit is dropped without failing
// the load.
TEST(Backup, AppendMergesBehindThePresentStations) {
    Station saved;
    fill_tables(saved.p(), 20, 20, 5, 3);
    ASSERT_TRUE(write_backup(saved.p(), "TWENTY.BK"));
    const std::string file = saved.h.fs().get("BAKS\\TWENTY.BK");

    Station s;
    fill_tables(s.p(), 50, 70, 7, 4);
    // A record of its own in the last used slot, to show that the merge starts behind it and does
    // not overwrite it.
    s.t().LatestList[50] = text::pad("LAST50    221200 mine", 120);
    s.t().HourlyCounts[2][55] = 33;  // left from a station dropped before
    s.h.fs().put("BAKS\\TWENTY.BK", file);
    s.h.answer("TWENTY");
    // This key value makes the reload append; further down the same key on a station without
    // records loads the file as a replacement.
    s.p().core.CommandKey = "\x01";
    reload_backup(s.p());
    const StationTables& t = s.t();
    EXPECT_EQ(t.LatestCount, 59);
    EXPECT_EQ(t.PositCount, 79);
    EXPECT_EQ(t.LogPosition, 7);  // the log and the hour columns stay
    EXPECT_EQ(t.HourColumn, 4);
    EXPECT_EQ(text::rtrim(t.LatestList[50]), "LAST50    221200 mine");
    EXPECT_EQ(t.LatestList[51], saved.t().LatestList[1]);
    EXPECT_EQ(t.LatestList[59], saved.t().LatestList[9]);
    EXPECT_EQ(t.PositList[71], saved.t().PositList[1]);
    EXPECT_EQ(t.PositList[79], saved.t().PositList[9]);
    // Slot 55 now belongs to an appended station, so the 33 left there must be cleared or it would
    // be counted for the newcomer.
    EXPECT_EQ(t.HourlyCounts[2][55], 0);
    // Saved slot 7 lands in 70 + 7 = 77, and its '+' becomes '*' in an append just as in a
    // replacing load.
    EXPECT_EQ(text::at(t.PositList[77], 18), '*');  // the saved uplink (its slot 7)

    // With no stations of its own the same key replaces.
    Station empty;
    // Here the log and counts come from the file too, so LogPosition ends at the saved 5, whereas
    // the merge above kept the station's own 7.
    empty.h.fs().put("BAKS\\TWENTY.BK", file);
    empty.h.answer("TWENTY");
    empty.p().core.CommandKey = "\x01";
    reload_backup(empty.p());
    EXPECT_EQ(empty.t().LatestCount, 20);
    EXPECT_EQ(empty.t().LogPosition, 5);
}

TEST(Backup, AltLReloadsTheStandardBackupAndQuitSavesIt) {
    Station a;
    fill_tables(a.p(), 4, 5, 3, 2);
    // Tracks and three log entries are present, so the empty folders below mean that the save left
    // them out, not that there was nothing to write.
    a.t().TrackCount = 5;
    std::string why;
    ASSERT_TRUE(save_standard_backup(a.p(), why)) << why;
    ASSERT_TRUE(a.h.file_exists("BAKS\\BACKUP.BK"));
    std::vector<std::string> names;
    a.h.fs().list("HSTS\\*.*", names);
    EXPECT_TRUE(names.empty());  // quit's save writes no track history
    a.h.fs().list("LOGS\\*.*", names);
    EXPECT_TRUE(names.empty());

    Station b;
    b.h.fs().put("BAKS\\BACKUP.BK", a.h.fs().get("BAKS\\BACKUP.BK"));
    // No answer is queued: this reload goes straight to BACKUP.BK without asking for a name.
    reload_standard_backup(b.p());
    expect_same_tables(a.p(), b.p());
}

// A save under any name but BACKUP.BK writes the track history and the
// beacon log as well; the standard name, in any case, writes the backup alone.
TEST(Backup, OnlyASaveNotNamedBackupWritesTheLogs) {
    // The standard name is recognised by how the finished file name ends, whatever its case.
    // OLDBACKUP.BK therefore writes no logs, while BACKUP2.BK and BACKUP.BK1 do.
    struct Case {
        const char* typed;
        const char* file;
        bool logs;
    } cases[] = {
        {"EVENT", "BAKS\\EVENT.BK", true},
        {"BACKUP", "BAKS\\BACKUP.BK", false},
        {"backup.bk", "BAKS\\backup.bk", false},
        {"OLDBACKUP.BK", "BAKS\\OLDBACKUP.BK", false},
        {"BACKUP2", "BAKS\\BACKUP2.BK", true},
        {"BACKUP.BK1", "BAKS\\BACKUP.BK1", true},
    };
    for (const Case& c : cases) {
        Station s;
        fill_tables(s.p(), 4, 5, 3, 2);
        // Gives the track history something to write; the log already has 3 entries. A save that
        // writes the logs then leaves exactly one file in each of the two folders.
        s.t().TrackCount = 5;
        s.h.answer(c.typed);
        save_backup(s.p());
        EXPECT_TRUE(s.h.file_exists(c.file)) << c.typed;
        for (const char* folder : {"HSTS\\*.*", "LOGS\\*.*"}) {
            std::vector<std::string> names;
            s.h.fs().list(folder, names);
            EXPECT_EQ(names.size(), c.logs ? 1u : 0u) << c.typed << " " << folder;
        }
    }
}

// Whatever a record holds, the file written for it reads back: a control
// character (which would end the line or the file, or be refused as binary)
// is saved as a blank.
TEST(Backup, ControlCharactersInARecordAreSavedAsBlanks) {
    // Runs through the codes 0 to 31, among them CR, LF and Ctrl-Z. DEL lies outside that range
    // and is tried in the log record on each pass.
    for (int c = 0; c < 32; ++c) {
        Station a;
        fill_tables(a.p(), 2, 2, 1, 1);
        std::string& record = a.t().LatestList[2];
        text::put(record, 18, std::string("x") + static_cast<char>(c) + "y");
        a.t().PositList[1][30] = static_cast<char>(c);
        a.t().AllBeaconList[1][20] = '\x7f';
        ASSERT_TRUE(write_backup(a.p(), "CTRL.BK")) << c;
        Station b;
        b.h.fs().put("BAKS\\CTRL.BK", a.h.fs().get("BAKS\\CTRL.BK"));
        ASSERT_TRUE(load_backup(b.p(), "CTRL.BK", LoadMode::Replace)) << c << ": " << b.h.row(24);
        // The record is a reference into a's table, so this changes the table itself. The control
        // characters are still in a after the save, and b holds blanks in their place, so a is
        // blanked before comparing.
        text::blank_controls(record);
        text::blank_controls(a.t().PositList[1]);
        text::blank_controls(a.t().AllBeaconList[1]);
        expect_same_tables(a.p(), b.p());
    }
}

// A backup written elsewhere (or edited) may hold control characters: they
// are read as the blanks the station would have saved, so the tables never
// hold one and a save of what was read reads back the same.
TEST(Backup, ControlCharactersInAFileAreReadAsBlanks) {
    Station a;
    fill_tables(a.p(), 2, 2, 1, 1);
    ASSERT_TRUE(write_backup(a.p(), "CTRL.BK"));
    std::string file = a.h.fs().get("BAKS\\CTRL.BK");
    const std::size_t beacon = file.find("beacon");
    ASSERT_NE(beacon, std::string::npos) << file;
    // Overwriting two letters keeps the length and the line structure, so only the characters
    // differ from a good file. Codes 1 and 7 are read as blanks, whereas a NUL in a record gets
    // the file refused in the bad content test.
    file[beacon] = '\x01';
    file[beacon + 1] = '\x07';
    Station b;
    b.h.fs().put("BAKS\\CTRL.BK", file);
    ASSERT_TRUE(load_backup(b.p(), "CTRL.BK", LoadMode::Replace)) << b.h.row(24);
    for (int s = 1; s <= b.t().LatestCount; ++s)
        EXPECT_FALSE(text::has_controls(b.t().LatestList[s])) << s;
    ASSERT_TRUE(write_backup(b.p(), "AGAIN.BK"));
    Station c;
    c.h.fs().put("BAKS\\AGAIN.BK", b.h.fs().get("BAKS\\AGAIN.BK"));
    ASSERT_TRUE(load_backup(c.p(), "AGAIN.BK", LoadMode::Replace));
    expect_same_tables(b.p(), c.p());
}

// --- what goes wrong ---

TEST(BackupFaults, ATruncatedFileChangesNothing) {
    Station saved;
    fill_tables(saved.p(), 5, 6, 4, 3);
    ASSERT_TRUE(write_backup(saved.p(), "CUT.BK"));
    const std::string whole = saved.h.fs().get("BAKS\\CUT.BK");

    std::vector<std::size_t> cuts;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (whole[i] == '\n') cuts.push_back(i + 1);  // at every line boundary
    }
    // The number of boundaries is fixed here because the next loop adds to the same list it reads
    // from.
    const std::size_t boundaries = cuts.size();
    // The last boundary is left out, as only the counts follow it. They have their own cut, four
    // characters from the end, where a count such as " 0 " takes up three.
    for (std::size_t i = 0; i + 1 < boundaries; ++i) cuts.push_back(cuts[i] + 7);  // mid-line
    cuts.push_back(whole.size() - 4);                                              // in the counts
    cuts.push_back(0);
    for (const std::size_t cut : cuts) {
        Station s;
        // The station has 2 records of each kind against 5 and 6 in the file, so a load that
        // changed the tables before it found the file too short would show in these counts.
        fill_tables(s.p(), 2, 2, 1, 1);
        s.h.fs().put("BAKS\\CUT.BK", whole.substr(0, cut));
        EXPECT_FALSE(load_backup(s.p(), "CUT.BK", LoadMode::Replace)) << "cut at " << cut;
        EXPECT_EQ(s.t().LatestCount, 2) << "cut at " << cut;
        EXPECT_EQ(s.t().PositCount, 2) << "cut at " << cut;
        EXPECT_EQ(s.t().LatestList[1].substr(0, 5), "K1XYZ") << "cut at " << cut;
        EXPECT_TRUE(s.h.row(24).find("NOTHING LOADED: BAKS\\CUT.BK") != std::string::npos)
            << "cut at " << cut << ": " << s.h.row(24);
    }
}

TEST(BackupFaults, BadContentIsRefusedWithAReason) {
    // A sound rest of a file for a header of 1 0 0 1: the view, one record and 1 x (1 + 1) = 2
    // counts. Only the first line is then left to blame.
    const std::string good_tail = " 39 76 64\r\nA         221200 x\r\n 1  2 ";
    // Each case breaks one rule and names the part of the message that must appear. The headers
    // with 60, 80, 50 and 26 exceed what the tables hold. The explicit lengths 4 and 3 keep the
    // NUL bytes, at which a plain C string would end. 40000 is refused because a signed 16-bit
    // count stops at 32767.
    struct Case {
        const char* name;
        std::string contents;
        const char* reason;
    } cases[] = {
        {"binary header", std::string("\x01\xff\x00\x7f", 4) + "\r\n" + good_tail,
         "its first line"},
        {"more latest than the table holds", " 60 0 0 0\r\n 39 76 64\r\n", "its first line"},
        {"more posits than the table holds", " 0 80 0 0\r\n 39 76 64\r\n", "its first line"},
        {"more log entries than the table holds", " 0 0 50 0\r\n 39 76 64\r\n", "its first line"},
        {"too many hour columns", " 0 0 0 26\r\n 39 76 64\r\n", "its first line"},
        {"a negative count", " -1 0 0 0\r\n 39 76 64\r\n", "its first line"},
        {"a count with a fraction", " 1.5 0 0 0\r\n 39 76 64\r\n", "its first line"},
        {"a word for a number", " 1 0 0 x1\r\n" + good_tail, "its first line"},
        {"a bad view", " 0 0 0 0\r\n 39 seventy 64\r\n", "its second line"},
        {"NUL bytes in a record",
         " 1 0 0 1\r\n 39 76 64\r\n" + std::string("A\0B", 3) + "\r\n 1  2 ", "binary bytes"},
        {"binary counts", " 1 0 0 1\r\n 39 76 64\r\nA\r\n \x05\x06 2 ", "hourly counts"},
        {"more counts than announced", " 1 0 0 1\r\n 39 76 64\r\nA\r\n 1  2  3 ", "hourly counts"},
        {"a count past 16 bits", " 1 0 0 1\r\n 39 76 64\r\nA\r\n 1  40000 ", "hourly counts"},
    };
    for (const Case& c : cases) {
        Station s;
        fill_tables(s.p(), 2, 2, 1, 1);
        s.h.fs().put("BAKS\\BAD.BK", c.contents);
        EXPECT_FALSE(load_backup(s.p(), "BAD.BK", LoadMode::Replace)) << c.name;
        EXPECT_EQ(s.t().LatestCount, 2) << c.name;
        EXPECT_EQ(s.t().LogPosition, 1) << c.name;
        EXPECT_NE(s.h.row(24).find(c.reason), std::string::npos) << c.name << ": " << s.h.row(24);
    }
}

// Tells two failures apart: a missing file sets error 53, a missing folder sets 76. The tables
// stay as they were in both.
TEST(BackupFaults, MissingFileOrFolder) {
    Station s;
    fill_tables(s.p(), 2, 2, 1, 1);
    s.h.answer("NOSUCH");
    reload_backup(s.p());
    EXPECT_EQ(s.p().core.LastErrorCode, 53);
    EXPECT_NE(s.h.row(1).find("BAKS\\NOSUCH.BK-NotFou"), std::string::npos) << s.h.row(1);
    EXPECT_EQ(s.t().LatestCount, 2);

    Harness bare;  // no BAKS folder
    bare.station_on_com1("N0TKO", "3900.00N/07630.00W/");
    fill_tables(bare.program(), 2, 2, 5, 1);
    bare.program().tables.TrackCount = 3;
    // The other two folders exist and there are tracks and log entries to write, so finding no
    // history there shows that the failed backup stopped the later steps. LogPosition stays at 5,
    // so the entries are still held in memory.
    bare.fs().make_folder("HSTS");
    bare.fs().make_folder("LOGS");
    bare.answer("EVENT");
    save_backup(bare.program());
    EXPECT_NE(bare.row(1).find("ERROR! Check your"), std::string::npos);
    EXPECT_NE(bare.row(24).find("NOT SAVED"), std::string::npos) << bare.row(24);
    std::vector<std::string> names;
    bare.fs().list("HSTS\\*.*", names);
    EXPECT_TRUE(names.empty());  // no track history or log either
    EXPECT_EQ(bare.program().tables.LogPosition, 5);

    // Loading without the folder: the same notice, the tables as they were.
    EXPECT_FALSE(load_backup(bare.program(), "EVENT.BK", LoadMode::Replace));
    EXPECT_EQ(bare.program().core.LastErrorCode, 76);
    EXPECT_EQ(bare.program().tables.LatestCount, 2);
}

TEST(BackupFaults, AFullDiskKeepsTheOldBackup) {
    Station s;
    fill_tables(s.p(), 2, 2, 1, 1);
    ASSERT_TRUE(write_backup(s.p(), "KEEP.BK"));
    const std::string old = s.h.fs().get("BAKS\\KEEP.BK");
    // A much larger picture than the one on disk, so that the write runs into the limit before it
    // is complete.
    fill_tables(s.p(), 40, 40, 20, 10);
    s.h.fs().fail_writes_after(500);
    s.h.answer("KEEP");
    save_backup(s.p());
    EXPECT_EQ(s.h.fs().get("BAKS\\KEEP.BK"), old);
    EXPECT_NE(s.h.row(24).find("BACKUP KEEP.BK NOT SAVED"), std::string::npos) << s.h.row(24);
    EXPECT_NE(s.h.row(1).find("I/O-glitch"), std::string::npos) << s.h.row(1);
    // Neither a partial file under the temporary name nor anything else may stay behind; the
    // folder listing below must show KEEP.BK alone.
    EXPECT_FALSE(s.h.file_exists("BAKS\\KEEP.BK.NEW"));
    std::vector<std::string> names;
    s.h.fs().list("BAKS\\*.*", names);
    EXPECT_EQ(names, std::vector<std::string>{"KEEP.BK"});
}

// A save that fails says which file and why on row 25, and traffic does not
// write over it before the operator has had time to read it.
TEST(BackupFaults, AFailedSaveSaysWhyWhereItCanBeRead) {
    // The faults are lambdas without captures, which convert to plain function pointers. Each is
    // applied after the tables are filled and just before the save.
    struct Case {
        const char* name;
        void (*fault)(MemoryFileSystem&);
        const char* why;
    } cases[] = {
        {"a full disk", [](MemoryFileSystem& f) { f.fail_writes_after(100); },
         "BAKS\\KEEP.BK NOT SAVED: no space left on device"},
        {"a read-only data directory", [](MemoryFileSystem& f) { f.refuse_writes(); },
         "BAKS\\KEEP.BK NOT SAVED: read-only file system"},
    };
    for (const Case& c : cases) {
        Station s;
        fill_tables(s.p(), 20, 20, 5, 2);
        c.fault(s.h.fs());
        s.h.answer("KEEP");
        save_backup(s.p());
        EXPECT_NE(s.h.row(25).find(c.why), std::string::npos) << c.name << ": " << s.h.row(25);
        // Three seconds of traffic leave it in place...
        for (int n = 0; n < 6; ++n) {
            // Six packets, each followed by half a second, make the three seconds during which the
            // notice must hold row 25.
            s.h.hear("N3ABC>BEACON:hello there " + std::to_string(n));
            s.h.run_for(0.5f);
        }
        EXPECT_NE(s.h.row(25).find(c.why), std::string::npos) << c.name << ": " << s.h.row(25);
        // ...and once it has been read, traffic has the row again.
        s.h.run_for(kHeldNoticeSeconds);
        // A new packet is needed here: the check is that traffic may take the row again once the
        // holding time has passed.
        s.h.hear("N3ABC>BEACON:hello again");
        s.h.run_for(0.5f);
        EXPECT_EQ(s.h.row(25).find(c.why), std::string::npos) << c.name << ": " << s.h.row(25);
    }
}

// The configuration is written by other code but must report in the same way on row 25. The limit
// is 10 here, so that the write fails early on.
TEST(BackupFaults, TheConfigurationSaysWhyItWasNotSaved) {
    struct Case {
        const char* name;
        void (*fault)(MemoryFileSystem&);
        const char* why;
    } cases[] = {
        {"a full disk", [](MemoryFileSystem& f) { f.fail_writes_after(10); },
         "CFIG313.TKO NOT SAVED: no space left on device"},
        {"a read-only data directory", [](MemoryFileSystem& f) { f.refuse_writes(); },
         "CFIG313.TKO NOT SAVED: read-only file system"},
    };
    for (const Case& c : cases) {
        Station s;
        c.fault(s.h.fs());
        EXPECT_FALSE(write_configuration(s.p(), "\\CFIG313.TKO")) << c.name;
        EXPECT_NE(s.h.row(25).find(c.why), std::string::npos) << c.name << ": " << s.h.row(25);
    }
}

TEST(BackupFaults, AQuitWhoseBackupFailsEndsWithTheReason) {
    Station s;
    fill_tables(s.p(), 20, 20, 5, 2);
    s.h.fs().fail_writes_after(100);
    // The quit is expected to end by throwing ProgramEnded. If it returned instead, FAIL would
    // record that and leave the test. Exit status 1 and the reason carry the failed save of
    // BACKUP.BK out to whoever catches the exception.
    try {
        quit_without_questions(s.p());
        FAIL() << "the quit did not end the program";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.exit_status, 1);
        EXPECT_NE(e.reason.find("BAKS\\BACKUP.BK NOT SAVED: no space left on device"),
                  std::string::npos)
            << e.reason;
    }
}

}  // namespace
