// Where the station finds its files: the data directory chosen without
// --data, the demonstration's fresh copy, and the shipped map list and maps
// read when the data directory has none of its own.

#include "platform/posix/data_dirs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_system.h"
#include "support/test_files.h"

namespace {

namespace stdfs = std::filesystem;

// Makes the parent folders first, since opening a stream doesn't create them. An existing file is
// replaced, and binary mode keeps the line ends as given.
void put(const stdfs::path& p, const std::string& text) {
    stdfs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Gives each test a root folder of its own, with the current folder and both XDG variables
// pointing into it. Without that, the code under test would read and write the real user's
// folders.
class DataDirsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X's, so it needs a string it can change, with
        // the X's at the end.
        std::string tmpl = (stdfs::temp_directory_path() / "teko_dirs_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        // Must be saved before the change below, or TearDown has nowhere to return to.
        old_cwd_ = stdfs::current_path();
        stdfs::create_directories(root_ / "cwd");
        stdfs::current_path(root_ / "cwd");
        ::setenv("XDG_DATA_HOME", (root_ / "data-home").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (root_ / "state-home").c_str(), 1);
    }
    void TearDown() override {
        // The current folder lies inside root_, so the test leaves it before the tree is removed.
        stdfs::current_path(old_cwd_);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_STATE_HOME");
        stdfs::remove_all(root_);
    }
    stdfs::path root_;
    stdfs::path old_cwd_;
};

TEST_F(DataDirsTest, WithoutDataTheCurrentFolderCountsOnlyWhenItHoldsAConfiguration) {
    // The arguments are the folder given with --data, whether this is a demonstration, and the
    // port. An empty folder asks for a choice between the current folder and the default one.
    DataDirs dirs;
    std::string error;
    ASSERT_TRUE(choose_data_dirs("", false, "", dirs, error)) << error;
    EXPECT_EQ(dirs.data_dir, (root_ / "data-home" / "teko").string());
    EXPECT_TRUE(stdfs::is_directory(dirs.data_dir)) << "made on first use";

    // The name is in lower case and ends in .gps, while other tests use CFIG313.TKO; this form
    // also makes the folder count as a station's.
    put(root_ / "cwd" / "cfig313.gps", "N0CALL\n");
    ASSERT_TRUE(choose_data_dirs("", false, "", dirs, error)) << error;
    EXPECT_EQ(stdfs::path(dirs.data_dir), root_ / "cwd");

    ASSERT_TRUE(choose_data_dirs((root_ / "cwd").string(), false, "", dirs, error));
    // A folder named by the operator must already exist. Unlike the default one it isn't created,
    // and the error says so.
    EXPECT_FALSE(choose_data_dirs((root_ / "missing").string(), false, "", dirs, error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

TEST_F(DataDirsTest, EachDemoRunsOnAFreshCopyOfItsOwnAndNothingSavedIsDeleted) {
    const std::string shipped = bundled_data_dir();
    ASSERT_FALSE(shipped.empty()) << "a test run from the build tree finds the source data";
    DataDirs dirs;
    std::string error;
    ASSERT_TRUE(choose_data_dirs("", true, "", dirs, error)) << error;
    const stdfs::path runs = root_ / "state-home" / "teko" / "demo";
    // Copied out because the second call below overwrites dirs.
    const stdfs::path first = dirs.data_dir;
    EXPECT_EQ(first.parent_path(), runs);
    EXPECT_EQ(slurp(first / "CFIG313.TKO"), slurp(stdfs::path(shipped) / "demo" / "CFIG313.TKO"));
    EXPECT_TRUE(stdfs::is_directory(first / "BAKS"));
    // With no port given, the demonstration plays its shipped traffic file. The second run names a
    // port, and that one is used instead.
    EXPECT_EQ(dirs.com1, "sim:" + (stdfs::path(shipped) / "demo" / "traffic.cap").string());
    EXPECT_FALSE(stdfs::exists(first / "MAPS")) << "the maps are read from the shipped data";

    // The first run saves a backup and a track history and changes its
    // configuration; a second demonstration started while it runs (or
    // after it) gets a fresh copy of its own and the first one's files stay.
    put(first / "CFIG313.TKO", "changed\n");
    put(first / "BAKS" / "BK0101.BK", "saved backup\n");
    put(first / "HSTS" / "TK0101.HST", "saved history\n");
    ASSERT_TRUE(choose_data_dirs("", true, "tcp:localhost:8001", dirs, error)) << error;
    const stdfs::path second = dirs.data_dir;
    EXPECT_NE(second, first);
    EXPECT_EQ(second.parent_path(), runs);
    EXPECT_EQ(slurp(second / "CFIG313.TKO"), slurp(stdfs::path(shipped) / "demo" / "CFIG313.TKO"));
    // An empty BAKS shows that the second copy came from the shipped data and not from the first
    // run's folder.
    EXPECT_TRUE(stdfs::is_empty(second / "BAKS"));
    EXPECT_EQ(slurp(first / "CFIG313.TKO"), "changed\n");
    EXPECT_EQ(slurp(first / "BAKS" / "BK0101.BK"), "saved backup\n");
    EXPECT_EQ(slurp(first / "HSTS" / "TK0101.HST"), "saved history\n");
    EXPECT_EQ(dirs.com1, "tcp:localhost:8001");
}

TEST_F(DataDirsTest, MissingDataFoldersAreMadeAndExistingOnesOfAnyCaseKept) {
    const stdfs::path dir = root_ / "station";
    // Made in lower case on purpose: on a file system that tells cases apart, a careless check
    // would add a second folder, BAKS, beside it.
    stdfs::create_directories(dir / "baks");
    std::string error;
    ASSERT_TRUE(make_data_folders(dir.string(), error)) << error;
    EXPECT_TRUE(stdfs::is_directory(dir / "HSTS"));
    EXPECT_TRUE(stdfs::is_directory(dir / "LOGS"));
    EXPECT_FALSE(stdfs::exists(dir / "BAKS")) << "baks is BAKS already";

    // Folders can't be made beneath a plain file, so this must fail with a reason in error.
    put(root_ / "plain-file", "x");
    EXPECT_FALSE(make_data_folders((root_ / "plain-file").string(), error));
    EXPECT_FALSE(error.empty());
}

TEST_F(DataDirsTest, TheOperatorsOwnMapsWinAndTheShippedOnesAreAlwaysThere) {
    const stdfs::path own = root_ / "own";
    const stdfs::path shipped = root_ / "shipped";
    put(shipped / "MAPLIST.tko", "shipped list\n");
    put(shipped / "MAPS" / "WORLD", "shipped world\n");
    put(shipped / "MAPS" / "HOME", "shipped home\n");
    put(shipped / "CFIG313.TKO", "not a map: never read from here\n");
    // Lower case against the shipped HOME: the two names must count as the same map for the
    // operator's to win.
    put(own / "MAPS" / "home", "own home\n");
    auto files = make_disk_file_system(own.string(), shipped.string());

    std::string text;
    ASSERT_EQ(files->read_all("MAPLIST.tko", text), 0);
    EXPECT_EQ(text, "shipped list\n");
    ASSERT_EQ(files->read_all("MAPS\\HOME", text), 0);
    EXPECT_EQ(text, "own home\n");
    ASSERT_EQ(files->read_all("MAPS\\WORLD", text), 0);
    EXPECT_EQ(text, "shipped world\n");
    // Only maps and the map list fall back to the shipped data in this test. A configuration found
    // there would give a new station someone else's settings.
    EXPECT_FALSE(files->exists("\\CFIG313.TKO"));
    std::vector<std::string> names;
    ASSERT_EQ(files->list("MAPS\\*.*", names), 0);
    // Home and HOME merge into one entry and WORLD is added, so three files give two names.
    EXPECT_EQ(names.size(), 2u);

    // What the station writes goes to the data directory only.
    put(own / "MAPLIST.tko", "own list\n");
    // The same files object now returns the operator's list, so the choice is made at each read
    // and not once at the start.
    ASSERT_EQ(files->read_all("MAPLIST.tko", text), 0);
    EXPECT_EQ(text, "own list\n");
    ASSERT_EQ(files->write_all("\\CFIG313.TKO", "N0CALL\n"), 0);
    EXPECT_EQ(slurp(own / "CFIG313.TKO"), "N0CALL\n");
    EXPECT_EQ(slurp(shipped / "CFIG313.TKO"), "not a map: never read from here\n");
}

TEST_F(DataDirsTest, TheShippedTncSettingsSamplesAreReadFromTheShippedData) {
    // Left empty, so both samples can only come from the shipped data.
    const stdfs::path own = root_ / "own";
    stdfs::create_directories(own);
    auto files = make_disk_file_system(own.string(), bundled_data_dir());
    for (const char* name : {"SAMPLES\\TNC2.TNC", "SAMPLES\\AEA.TNC"}) {
        std::string text;
        ASSERT_EQ(files->read_all(name, text), 0) << name;
        // A title line that is never sent, then commands.
        EXPECT_NE(text.find("title line is not sent)\r\nECHO ON\r\n"), std::string::npos)
            << name << ": " << text;
    }
}

}  // namespace
