/*
 * Checks the conversion of track history records to GPX 1.1 at three levels: the functions called
 * directly, the teko program run through the shell, and the G key pressed during a replay. The
 * records in kRecords feed all of these but the UTC cases, so their mix of stations decides the
 * counts and names the tests expect. The command line test works on real files in a temporary
 * directory and questions the result through xmllint, while the replay test stays inside the
 * harness and reads the GPX from its file system.
 */
#include "files/gpx.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/commands.h"
#include "files/replay.h"
#include "files_fixture.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// xmllint's answer for a document: its exit status, and what an XPath gave.
struct Lint {
    int status = -1;
    std::string xpath;
};

// The && lets the XPath query run only for a document that parses, and the status is that of the
// whole chain. The answer goes through a file beside the document because std::system returns only
// a status; its final newline is cut so that a count compares as a bare number.
Lint lint(const fs::path& file, const std::string& xpath) {
    const fs::path out = file.string() + ".xpath";
    const std::string cmd = "xmllint --noout '" + file.string() +
                            "' 2>/dev/null && xmllint --xpath \"" + xpath + "\" '" + file.string() +
                            "' > '" + out.string() + "' 2>/dev/null";
    Lint l;
    l.status = std::system(cmd.c_str());
    l.xpath = slurp(out);
    while (!l.xpath.empty() && l.xpath.back() == '\n') l.xpath.pop_back();
    return l;
}

bool have_xmllint() { return std::system("xmllint --version >/dev/null 2>&1") == 0; }

// Columns 1 to 10 hold the call and 11 to 16 the day, hour and minute; no month or year is stored.
// The five records make three tracks with four points: two for N3ABC, one each for the escaped
// name and OLDER, none for NOPOS.
const std::vector<std::string> kRecords = {
    text::pad("N3ABC     221130 @221130/3900.00N/07630.00W>", 80),
    text::pad("W3<&>\"'   221131 @221131/3910.50N/00030.00E>", 80),  // a name XML must escape
    text::pad("N3ABC     221140 @221140/3901.00N/07631.00W>090/020", 80),
    text::pad("NOPOS     221140 @******/0000.00N/00000.00W/000/000", 80),
    text::pad("OLDER     302359 @302359/3800.00N/07600.00W>", 80),  // the month before
};

TEST(Gpx, OneTrackPerStationWithTimedPoints) {
    // Month and year come from the date passed in: day 22 is not after the 25th and stays in
    // December, while day 30 would lie ahead of it and becomes 30 November. Without an offset the
    // times carry no Z, as their relation to UTC is unknown.
    const std::string doc = gpx_from_records(kRecords, GpxDate{2026, 12, 25}, std::nullopt).document;
    EXPECT_NE(doc.find("<gpx version=\"1.1\" creator=\"TEKO\" "
                       "xmlns=\"http://www.topografix.com/GPX/1/1\">"),
              std::string::npos);
    // 07630.00W is 76 + 30/60 degrees, negative because it is west.
    EXPECT_NE(
        doc.find("<trkpt lat=\"39.000000\" lon=\"-76.500000\"><time>2026-12-22T11:30:00</time>"),
        std::string::npos)
        << doc;
    EXPECT_NE(doc.find("<name>W3&lt;&amp;&gt;&quot;&apos;</name>"), std::string::npos) << doc;
    EXPECT_NE(doc.find("lon=\"0.500000\""), std::string::npos) << doc;  // east is positive
    EXPECT_NE(doc.find("<time>2026-11-30T23:59:00</time>"), std::string::npos) << doc;
    // Zero coordinates and a stamp of asterisks leave nothing to plot, so not even the name may
    // appear.
    EXPECT_EQ(doc.find("NOPOS"), std::string::npos);
    EXPECT_EQ(gpx_date_from_text("12-25-2026").Day, 25);
}

TEST(Gpx, WithTheStationsOffsetTimesAreUtc) {
    // UTC is the station's time minus the offset: 11:30 at -5 gives 16:30, and 03:00 on 1 December
    // at 5.5 gives 21:30 on 30 November. An offset of 0 still counts as known, so its time ends in
    // Z, unlike std::nullopt.
    struct Case {
        float offset;
        const char* stamp;  // the record's DDHHMM, the station's clock
        const char* utc;
    } cases[] = {
        {-5, "221130", "2026-12-22T16:30:00Z"},
        {-5, "302359", "2026-12-01T04:59:00Z"},  // the month before, into the next day
        {5.5f, "010300", "2026-11-30T21:30:00Z"},     // back over the month's end
        {0, "221130", "2026-12-22T11:30:00Z"},
    };
    for (const auto& c : cases) {
        // Only the first stamp changes from case to case while the one after the @ stays 221130,
        // so the expected times show that the first is the one used.
        const std::string record =
            text::pad(std::string("N3ABC     ") + c.stamp + " @221130/3900.00N/07630.00W>", 80);
        const GpxTracks t = gpx_from_records({record}, GpxDate{2026, 12, 25}, c.offset);
        EXPECT_NE(t.document.find(std::string("<time>") + c.utc + "</time>"), std::string::npos)
            << c.offset << " " << c.stamp << ": " << t.document;
        EXPECT_EQ(t.points, 1);
    }
    std::string config;
    for (int line = 1; line <= 26; ++line) config += line == 25 ? "-8 \r\n" : "0 \r\n";
    EXPECT_EQ(utc_offset_of_configuration(config), -8.0f);
    EXPECT_EQ(utc_offset_of_configuration("N0CALL\r\n"), std::nullopt) << "a short file";
    config.replace(config.find("-8 "), 3, "99 ");
    EXPECT_EQ(utc_offset_of_configuration(config), std::nullopt) << "no possible offset";
}

// No Debian package ships the GPX 1.1 schema, so the document is checked for
// being well-formed XML with the structure the schema asks for.
TEST(Gpx, TheCommandLineExportIsReadableXml) {
    if (!have_xmllint()) GTEST_SKIP() << "xmllint is not installed";
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("teko_gpx_" + std::to_string(::getpid()));
    fs::create_directories(dir / "HSTS");
    {
        // The inner blocks close both files, which flushes them to disk before the program is
        // started to read them.
        std::ofstream h(dir / "HSTS" / "TK221200.HST", std::ios::binary);
        for (const std::string& r : kRecords) h << text::rtrim(r) << "\r\n";
    }
    {
        // The station's configuration beside HSTS: its clock is 5 hours behind UTC.
        std::ofstream c(dir / "CFIG313.TKO", std::ios::binary);
        for (int line = 1; line <= 26; ++line) c << (line == 25 ? "-5 \r\n" : "0 \r\n");
    }
    const std::string cmd = "'" + std::string(TEKO_BINARY_DIR) + "/teko' --export-gpx '" +
                            (dir / "HSTS" / "TK221200.HST").string() + "' -o '" +
                            (dir / "tracks.gpx").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // 11:30 plus 5 hours. Only the time of day is compared, since the command is given no date to
    // fix the month and year.
    EXPECT_NE(slurp(dir / "tracks.gpx").find("T16:30:00Z</time>"), std::string::npos)
        << slurp(dir / "tracks.gpx");
    // The document declares a default namespace, so a plain gpx or trk step in an XPath would
    // match nothing; local-name() compares the names without it.
    const char* ns = "*[local-name()='gpx']/*[local-name()='trk']";
    EXPECT_EQ(lint(dir / "tracks.gpx", std::string("count(/") + ns + ")").xpath, "3");
    EXPECT_EQ(lint(dir / "tracks.gpx",
                   std::string("count(/") + ns +
                       "/*[local-name()='trkseg']/*[local-name()='trkpt']/*[local-name()='time'])")
                  .xpath,
              "4");
    // XPath's string() returns the text with its entities resolved, so the name must come back
    // exactly as the record had it. It is the second track because tracks follow the order in
    // which stations first appear.
    EXPECT_EQ(lint(dir / "tracks.gpx", std::string("string(/") + ns + "[2]/*[local-name()='name'])")
                  .xpath,
              "W3<&>\"'");
    // A file that is not there: a message and a failure, no output.
    const std::string missing = "'" + std::string(TEKO_BINARY_DIR) + "/teko' --export-gpx '" +
                                (dir / "none.HST").string() + "' -o '" + (dir / "no.gpx").string() +
                                "' 2>/dev/null";
    EXPECT_NE(std::system(missing.c_str()), 0);
    EXPECT_FALSE(fs::exists(dir / "no.gpx"));
    // Files that are not track histories: a message naming the file, a
    // failure, and no output.
    for (const char* bytes : {"", "just some text\nof no station\n", "\x7f" "ELF\x02\x01\x01"}) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the command runs; the empty sample still creates a file. The last sample is split
        // after \x7f because E is a hex digit and would be read as part of the escape.
        std::ofstream(dir / "other.txt", std::ios::binary) << bytes;
        const std::string other = "'" + std::string(TEKO_BINARY_DIR) + "/teko' --export-gpx '" +
                                  (dir / "other.txt").string() + "' -o '" +
                                  (dir / "no.gpx").string() + "' 2>'" +
                                  (dir / "said.txt").string() + "'";
        EXPECT_NE(std::system(other.c_str()), 0) << bytes;
        EXPECT_FALSE(fs::exists(dir / "no.gpx")) << bytes;
        EXPECT_NE(slurp(dir / "said.txt").find("other.txt is not a track history"),
                  std::string::npos)
            << slurp(dir / "said.txt");
    }
    fs::remove_all(dir);
}

TEST(Gpx, TheReplayKeyWritesTheTracksBeingReplayed) {
    files_test::Station s;
    // The track memory counts from 1, so record i goes to slot i + 1.
    for (std::size_t i = 0; i < 3; ++i) s.t().TrackMemory[i + 1] = kRecords[i];
    s.t().TrackCount = 3;
    s.h.set_heard_time("231020");
    // The input is queued before the replay starts, in the order it is asked for: M replays from
    // memory, the empty answer sets no unit filter, and G is the key read while the points are
    // shown. The heard time 231020 becomes the file's name.
    s.h.type("M");
    s.h.answer("");
    s.h.type("G");
    replay_track_history(s.p());
    const std::string doc = s.h.fs().get("HSTS\\TK231020.GPX");
    EXPECT_NE(doc.find("<name>N3ABC</name>"), std::string::npos) << doc;
    EXPECT_TRUE(s.h.screen_contains("GPX written: HSTS\\TK231020.GPX"));
}

}  // namespace
