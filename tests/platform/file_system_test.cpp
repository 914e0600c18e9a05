// The same cases run against the files on disk (in a temporary data
// directory) and the files in memory: both must behave alike.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "platform/memory_file_system.h"
#include "platform/posix/disk_file_system.h"

namespace {

namespace stdfs = std::filesystem;

// Checks one file system interface against two stores, a temporary folder on disk and files in
// memory, by running the same cases with a parameter that picks the store. A case lays out its
// files behind the interface's back, then opens, reads, writes, renames or lists them by DOS-style
// names and compares number codes, where 0 is success. Further tests cover what one store alone
// offers: commands, flushing and special files on disk, and a full disk or lost files in memory.
// One more feeds the text reader an endless source to see that its reads stop.
enum class Kind { Disk, Memory };

// After SetUp(), memory_ is set for the store in memory and root_ is non-empty for the disk.
// Helpers and tests branch on these two rather than on the parameter, so they must not both be
// set.
class FileSystemTest : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        if (GetParam() == Kind::Disk) {
            std::string tmpl = (stdfs::temp_directory_path() / "teko_fs_XXXXXX").string();
            // mkdtemp() overwrites the six X's in place, so it needs a writable string. root_ is
            // set only after it succeeds, which keeps TearDown() from removing a folder that was
            // not made.
            ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
            root_ = tmpl;
            fs_ = make_disk_file_system(root_.string());
        } else {
            auto mem = std::make_unique<MemoryFileSystem>();
            // The plain pointer is taken before the move. fs_ then owns the object, and memory_
            // stays valid until TearDown() resets fs_.
            memory_ = mem.get();
            fs_ = std::move(mem);
        }
    }
    void TearDown() override {
        // The file system goes first, so that it is no longer there when its folder is deleted.
        fs_.reset();
        if (!root_.empty()) stdfs::remove_all(root_);
    }

    // Storage set up behind the file system's back, paths with "/".
    void folder(const std::string& path) {
        if (memory_) {
            // A failed ASSERT here leaves this helper but not the test that called it; the test
            // goes on with the failure recorded.
            ASSERT_EQ(memory_->make_folder(path), 0) << path;
        } else {
            stdfs::create_directories(root_ / path);
        }
    }
    void file(const std::string& path, const std::string& contents) {
        if (memory_) {
            ASSERT_EQ(memory_->put(path, contents), 0) << path;
        } else {
            // The temporary stream is flushed and closed at the end of the statement, so the bytes
            // are there for the next call. An ofstream makes no folders: folder() must have come
            // before.
            std::ofstream(root_ / path, std::ios::binary) << contents;
        }
    }
    // The file names a folder holds, spelled as stored.
    std::vector<std::string> stored(const std::string& pattern) {
        std::vector<std::string> names;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns one.
        EXPECT_EQ(files().list(pattern, names), 0) << pattern;
        return names;
    }
    std::string contents(std::string_view name) {
        std::string all;
        EXPECT_EQ(files().read_all(name, all), 0) << name;
        return all;
    }

    FileSystem& files() { return *fs_; }
    MemoryFileSystem* memory_ = nullptr;
    stdfs::path root_;

  private:
    std::unique_ptr<FileSystem> fs_;
};

INSTANTIATE_TEST_SUITE_P(Both, FileSystemTest, ::testing::Values(Kind::Disk, Kind::Memory),
                         [](const ::testing::TestParamInfo<Kind>& kind) {
                             // The text becomes the end of the test's name, as in
                             // Both/FileSystemTest.RenameReplacesTheTarget/Disk, so a failure
                             // shows which store it came from.
                             return kind.param == Kind::Disk ? "Disk" : "Memory";
                         });

TEST_P(FileSystemTest, ResolvesDosNamesUnderTheDataDirectory) {
    folder("BAKS");
    folder("maps/Sub");
    file("BAKS/BACKUP.BK", "backup");
    file("maps/Usa.map", "usa");
    file("maps/Sub/x", "deep");
    file("CFIG313.TKO", "config");
    struct Case {
        const char* name;
        int rc;
        const char* first_line;
    };
    // The codes tell three refusals apart: 64 for a name that is malformed or leaves the data
    // directory, 76 for a folder on the way that is missing or is a file, 53 for a missing file in
    // a folder that exists. "BAKS\..\CFIG313.TKO" goes one down and one up and stays inside;
    // "BAKS\..\..\etc\passwd" goes one down and two up, and gets 64.
    const Case cases[] = {
        {"BAKS\\BACKUP.BK", 0, "backup"},
        {"baks\\backup.bk", 0, "backup"},
        {"\\BAKS\\BACKUP.BK", 0, "backup"},
        {"C:\\BAKS\\BACKUP.BK", 0, "backup"},
        {"c:BAKS\\BACKUP.BK", 0, "backup"},
        {"BAKS/BACKUP.BK", 0, "backup"},
        {"MAPS\\USA.MAP", 0, "usa"},
        {"MAPS\\SUB\\X", 0, "deep"},
        {"\\CFIG313.TKO", 0, "config"},
        {"\\cfig313.tko ", 0, "config"},  // DOS drops trailing blanks
        {".\\CFIG313.TKO", 0, "config"},
        {"BAKS\\..\\CFIG313.TKO", 0, "config"},
        {"..\\CFIG313.TKO", 64, ""},
        {"BAKS\\..\\..\\etc\\passwd", 64, ""},
        {"\\..\\x", 64, ""},
        {"", 64, ""},
        {"C:", 64, ""},
        {"BAKS\\", 64, ""},
        {"BAKS\\*.BK", 64, ""},
        {"BAKS\\A|B", 64, ""},
        {"BAKS\\A\nB", 64, ""},
        {"NOPE\\X.BK", 76, ""},
        {"CFIG313.TKO\\X", 76, ""},
        {"BAKS\\MISSING.BK", 53, ""},
        {"BAKS", 53, ""},  // a folder is no file
    };
    for (const Case& c : cases) {
        // Channel 1 serves the whole table, so a refused open must leave it free: an open on a
        // channel in use gives 52, and the next case would fail.
        ASSERT_EQ(files().open(c.name, OpenMode::Input, 1), c.rc) << '"' << c.name << '"';
        if (c.rc != 0) continue;
        std::string line;
        EXPECT_EQ(files().read_line(1, line), 0) << c.name;
        EXPECT_EQ(line, c.first_line) << c.name;
        EXPECT_EQ(files().close(1), 0);
    }
}

// Where two entries differ only in case, the exact spelling is the one
// opened, and any other spelling takes the first of them in sorted order.
TEST_P(FileSystemTest, AnExactSpellingWinsOverOtherCases) {
    if (memory_) GTEST_SKIP() << "the store in memory keeps one spelling of a name";
    folder("BAKS");
    folder("baks2");
    file("BAKS/TWIN.BK", "upper");
    file("BAKS/Twin.bk", "mixed");
    file("baks2/x.bk", "lower folder");
    // "baks\twin.BK" equals neither stored name, so sorted order decides: 'W' (0x57) comes before
    // 'w' (0x77), which puts TWIN.BK first and gives "upper".
    const struct {
        const char* name;
        const char* first_line;
    } cases[] = {{"BAKS\\TWIN.BK", "upper"},
                 {"BAKS\\Twin.bk", "mixed"},
                 {"baks\\twin.BK", "upper"},
                 {"BAKS2\\X.BK", "lower folder"}};
    for (const auto& c : cases) {
        ASSERT_EQ(files().open(c.name, OpenMode::Input, 1), 0) << c.name;
        std::string line;
        EXPECT_EQ(files().read_line(1, line), 0) << c.name;
        EXPECT_EQ(line, c.first_line) << c.name;
        EXPECT_EQ(files().close(1), 0);
    }
}

TEST_P(FileSystemTest, NewFilesKeepTheirSpellingAndExistingOnesAreMatched) {
    folder("BAKS");
    file("BAKS/BACKUP.BK", "old");
    ASSERT_EQ(files().open("baks\\New.Bk", OpenMode::Output, 2), 0);
    ASSERT_EQ(files().write(2, "fresh"), 0);
    ASSERT_EQ(files().close(2), 0);
    // Writing an existing file in other case rewrites it rather than making a second one.
    ASSERT_EQ(files().write_all("baks\\backup.bk", "new"), 0);
    // Two names, not three: the write to "baks\backup.bk" went into BACKUP.BK and left its stored
    // spelling alone.
    EXPECT_EQ(stored("BAKS\\*.*"), (std::vector<std::string>{"BACKUP.BK", "New.Bk"}));
    // write() on a channel ends the line with CR LF, while write_all() stores its bytes as given,
    // hence "new" without a line end below.
    EXPECT_EQ(contents("BAKS\\NEW.BK"), "fresh\r\n");
    EXPECT_EQ(contents("BAKS\\BACKUP.BK"), "new");
    // The spelling is also checked past the interface, which can be done only on the disk.
    if (!root_.empty()) {
        EXPECT_TRUE(stdfs::exists(root_ / "BAKS" / "New.Bk"));
    }

    // Writing does not create a missing folder: both ways of writing give 76.
    EXPECT_EQ(files().open("LOGS\\BL010203.LOG", OpenMode::Output, 3), 76);
    EXPECT_EQ(files().write_all("LOGS\\X", "x"), 76);
    EXPECT_EQ(files().open("..\\OUTSIDE", OpenMode::Output, 3), 64);
    // A folder's name opened for output is a bad name, 64; the same name opened for input counts
    // as a missing file, 53.
    EXPECT_EQ(files().open("BAKS", OpenMode::Output, 3), 64);
}

// Names renamed away, removed and written again in other cases: a name is
// matched in any case while some spelling of it is there, and only then.
TEST_P(FileSystemTest, NamesComeAndGoInAnyCase) {
    folder("BAKS");
    file("BAKS/Old.bk", "first");
    ASSERT_EQ(files().rename("BAKS\\OLD.BK", "BAKS\\KEPT.BK"), 0);
    EXPECT_FALSE(files().exists("baks\\old.bk"));
    // No spelling of OLD.BK is left after the rename, so this makes a new file and keeps the
    // spelling given here, "old.BK".
    ASSERT_EQ(files().write_all("baks\\old.BK", "again"), 0);
    EXPECT_EQ(stored("BAKS\\*.*"), (std::vector<std::string>{"KEPT.BK", "old.BK"}));
    ASSERT_EQ(files().remove("BAKS\\OLD.bk"), 0);
    EXPECT_FALSE(files().exists("BAKS\\old.BK"));
    EXPECT_EQ(files().remove("BAKS\\OLD.BK"), 53);
    // KEPT.BK is still there, so it is rewritten under its stored name and the listing shows a
    // single entry.
    ASSERT_EQ(files().write_all("BAKS\\kept.bk", "new"), 0);
    EXPECT_EQ(stored("BAKS\\*.*"), std::vector<std::string>{"KEPT.BK"});
    EXPECT_EQ(contents("baks\\Kept.Bk"), "new");
}

// The text mixes CR LF, a lone LF and a lone CR. CR LF must count as one end: "four" is followed
// by two pairs, which give exactly one empty line. "last" has no line end and is still a full
// line.
TEST_P(FileSystemTest, ReadsLinesWithAnyLineEnd) {
    file("T.TXT", "one\r\ntwo\nthree\rfour\r\n\r\nlast");
    ASSERT_EQ(files().open("T.TXT", OpenMode::Input, 1), 0);
    std::string line;
    for (const char* want : {"one", "two", "three", "four", "", "last"}) {
        // eof() must be false before the empty line and before the unended last one, or a loop
        // that reads until eof() would lose them.
        ASSERT_FALSE(files().eof(1)) << want;
        ASSERT_EQ(files().read_line(1, line), 0) << want;
        EXPECT_EQ(line, want);
    }
    EXPECT_TRUE(files().eof(1));
    // Reading past the end gives 62 and empties the string, so the text of the line before does
    // not linger in it.
    EXPECT_EQ(files().read_line(1, line), 62);
    EXPECT_EQ(line, "");
}

TEST_P(FileSystemTest, CtrlZEndsATextFile) {
    // The byte 0x1A ends the text although more bytes follow, so eof() is already true after the
    // first line. The blank behind \x1A also ends the escape in the source: a hex digit there
    // would be read as part of it.
    file("DOS.TXT", "line\r\n\x1A garbage\r\n");
    ASSERT_EQ(files().open("DOS.TXT", OpenMode::Input, 1), 0);
    std::string line;
    ASSERT_EQ(files().read_line(1, line), 0);
    EXPECT_TRUE(files().eof(1));
    EXPECT_EQ(files().read_line(1, line), 62);
}

TEST_P(FileSystemTest, ReadsFieldsLikeTheConfigurationReaderExpects) {
    file("F.TXT", "COM1:,9600\r\n  \"A, B\" junk,C\r\n\r\n -5 \r\n\"open quote, no end\r\nlast");
    ASSERT_EQ(files().open("F.TXT", OpenMode::Input, 1), 0);
    std::string field;
    // Leading blanks go but trailing ones stay, as in "-5 ". Quotes protect the comma in "A, B",
    // and what stands between the closing quote and the next comma is dropped. An empty line is an
    // empty field, and a quote left open ends with its line.
    for (const char* want :
         {"COM1:", "9600", "A, B", "C", "", "-5 ", "open quote, no end", "last"}) {
        ASSERT_EQ(files().read_field(1, field), 0) << want;
        EXPECT_EQ(field, want);
    }
    EXPECT_EQ(files().read_field(1, field), 62);
}

TEST_P(FileSystemTest, ReadsNumbersSeparatedByBlanksOrCommasThenLines) {
    // A backup's header in print zones, its view line, a record, then counts.
    file("B.BK",
         " 5             3             12            1 \r\n"
         " 40.5 -105 .5 \r\n"
         "N0CALL    rec\r\n"
         "1,2,,3 4");
    ASSERT_EQ(files().open("B.BK", OpenMode::Input, 1), 0);
    float v = 0;
    // Seven reads cross from the first line into the second without a call between them. These
    // values are exact in binary, so comparing floats with == is sound here.
    for (float want : {5.0f, 3.0f, 12.0f, 1.0f, 40.5f, -105.0f, 0.5f}) {
        ASSERT_EQ(files().read_number(1, v), 0) << want;
        EXPECT_EQ(v, want);
    }
    std::string line;
    // This gets the record only if reading .5 also took the blank and the line end behind it;
    // otherwise the rest of that line, an empty one, would come back.
    ASSERT_EQ(files().read_line(1, line), 0);
    EXPECT_EQ(line, "N0CALL    rec");
    // In "1,2,,3 4" nothing stands between the two commas, which reads as 0, and a blank separates
    // numbers as a comma does.
    for (float want : {1.0f, 2.0f, 0.0f, 3.0f, 4.0f}) {
        ASSERT_EQ(files().read_number(1, v), 0) << want;
        EXPECT_EQ(v, want);
    }
    EXPECT_EQ(files().read_number(1, v), 62);
}

TEST_P(FileSystemTest, LongLinesAreCutNotGrownWithoutBound) {
    // Two megabytes in one line: its start is kept, the reader says it was
    // cut, and the lines after it are read as ever.
    for (std::size_t size : {std::size_t{100000}, std::size_t{2} << 20}) {
        file("L.TXT", std::string(size, 'x') + "\r\nnext\r\n");
        ASSERT_EQ(files().open("L.TXT", OpenMode::Input, 1), 0);
        std::string line;
        ASSERT_EQ(files().read_line(1, line), 0);
        EXPECT_EQ(line.size(), TextReader::kMaxText) << size;
        EXPECT_TRUE(files().cut(1)) << size;
        ASSERT_EQ(files().read_line(1, line), 0) << size;
        EXPECT_EQ(line, "next");
        // cut() speaks of the latest line read, so a short line after a long one clears it.
        EXPECT_FALSE(files().cut(1));
        files().close(1);
    }
}

TEST_P(FileSystemTest, ChannelsAreCheckedAndWritesAppend) {
    file("A.TXT", "x\r\n");
    std::string s;
    EXPECT_EQ(files().read_line(4, s), 52);  // not open
    // Channels 0 and 10 are both outside the accepted range and give 52, the same code as a
    // channel that is not open, is already open, or is open for the other direction.
    EXPECT_EQ(files().open("A.TXT", OpenMode::Input, 0), 52);
    EXPECT_EQ(files().open("A.TXT", OpenMode::Input, 10), 52);
    ASSERT_EQ(files().open("A.TXT", OpenMode::Input, 4), 0);
    EXPECT_EQ(files().open("A.TXT", OpenMode::Input, 4), 52);  // already open
    EXPECT_EQ(files().write(4, "no"), 52);                     // open for input
    EXPECT_EQ(files().close(4), 0);
    EXPECT_EQ(files().close(4), 0);  // closing twice is harmless

    ASSERT_EQ(files().open("A.TXT", OpenMode::Append, 5), 0);
    EXPECT_EQ(files().read_line(5, s), 52);  // open for output
    // With false the line is left open, so the next write continues it: "part " and "whole" end up
    // as one line with one CR LF.
    EXPECT_EQ(files().write(5, "part ", false), 0);
    EXPECT_EQ(files().write(5, "whole"), 0);
    files().close_all();
    ASSERT_EQ(files().open("NEW.TXT", OpenMode::Append, 5), 0);  // append creates
    files().close_all();
    EXPECT_EQ(contents("A.TXT"), "x\r\npart whole\r\n");
    EXPECT_TRUE(files().exists("new.txt"));

    // A last line left without its line end is ended before anything is added.
    const struct {
        const char* held;
        const char* after;
    } cut_cases[] = {{"cut", "cut\r\nmore\r\n"},
                     {"cut\r", "cut\rmore\r\n"},
                     {"cut\n", "cut\nmore\r\n"},
                     {"", "more\r\n"}};
    // "cut" ends in neither CR nor LF and gets CR LF before "more". A single CR or LF at the end
    // already counts as a line end and is left as it is, and an empty file has no line to end.
    for (const auto& c : cut_cases) {
        file("B.TXT", c.held);
        ASSERT_EQ(files().open("B.TXT", OpenMode::Append, 5), 0);
        EXPECT_EQ(files().write(5, "more"), 0);
        files().close_all();
        EXPECT_EQ(contents("B.TXT"), c.after) << c.held;
    }

    EXPECT_EQ(files().remove("a.txt"), 0);
    EXPECT_FALSE(files().exists("A.TXT"));
    EXPECT_EQ(files().remove("A.TXT"), 53);
    EXPECT_EQ(files().remove("NOPE\\A.TXT"), 76);
}

TEST_P(FileSystemTest, ListsByDosPatternSorted) {
    folder("BAKS/OLD.BK");  // a folder is never listed
    file("BAKS/freq1445.bk", "");
    file("BAKS/BK221230.BK", "");
    file("BAKS/BACKUP.BK", "");
    file("BAKS/NOTES.TXT", "");
    using Names = std::vector<std::string>;
    // The order ignores case: by bytes 'f' (0x66) would come after 'N' (0x4E), yet freq1445.bk is
    // listed before NOTES.TXT below.
    EXPECT_EQ(stored("BAKS\\*.BK"), (Names{"BACKUP.BK", "BK221230.BK", "freq1445.bk"}));
    // Each ? stands for one character, here the four of 1445, and a pattern matches in any case.
    EXPECT_EQ(stored("baks\\FREQ????.BK"), (Names{"freq1445.bk"}));
    EXPECT_EQ(stored("BAKS\\*.*"), (Names{"BACKUP.BK", "BK221230.BK", "freq1445.bk", "NOTES.TXT"}));
    EXPECT_EQ(stored("BAKS\\B*"), (Names{"BACKUP.BK", "BK221230.BK"}));
    // Nothing matching is a success with an empty list; stored() itself expects the code 0. A
    // missing folder gives 76 instead.
    EXPECT_EQ(stored("BAKS\\*.XYZ"), Names{});
    EXPECT_EQ(stored("BAKS\\notes.txt"), (Names{"NOTES.TXT"}));
    Names names;
    EXPECT_EQ(files().list("NOPE\\*.*", names), 76);
    // Wildcards belong in the last part of the name; one in the folder part is a bad name, 64.
    EXPECT_EQ(files().list("*\\X", names), 64);
}

TEST_P(FileSystemTest, RenameReplacesTheTarget) {
    folder("BAKS");
    file("BAKS/BACKUP.TMP", "complete");
    file("BAKS/BACKUP.BK", "previous");
    // The target is found in any case and keeps its stored spelling, so the listing shows
    // BACKUP.BK with the new contents.
    ASSERT_EQ(files().rename("BAKS\\BACKUP.TMP", "baks\\backup.bk"), 0);
    EXPECT_EQ(contents("BAKS\\BACKUP.BK"), "complete");
    EXPECT_EQ(stored("BAKS\\*.*"), std::vector<std::string>{"BACKUP.BK"});
    // The first rename used up BACKUP.TMP, so as a source it is now missing, 53. The next two have
    // a good source and fail on the target: a missing folder, 76, and a way out of the data
    // directory, 64.
    EXPECT_EQ(files().rename("BAKS\\BACKUP.TMP", "BAKS\\X"), 53);
    EXPECT_EQ(files().rename("BAKS\\BACKUP.BK", "NOPE\\X"), 76);
    EXPECT_EQ(files().rename("BAKS\\BACKUP.BK", "..\\X"), 64);
}

TEST_P(FileSystemTest, ShellRunsInTheDataDirectory) {
    if (memory_) {
        // In memory no command is run: the text is recorded and the status set here is handed
        // back.
        memory_->shell_status = 3;
        EXPECT_EQ(files().run_shell("dir"), 3);
        EXPECT_EQ(memory_->shell_commands, std::vector<std::string>{"dir"});
        return;
    }
    // The result is the command's own exit status, 3, not the raw wait status, which would be 768.
    // The relative name OUT.TXT shows up in the data directory, so the command was started there.
    EXPECT_EQ(files().run_shell("echo hi > OUT.TXT; exit 3"), 3);
    EXPECT_EQ(contents("OUT.TXT"), "hi\n");
}

// A command's output (and error output) is collected, bounded, with nothing
// to read on its input.
TEST(DiskFileSystemCommand, CollectsTheOutputOfACommand) {
    std::string tmpl = (stdfs::temp_directory_path() / "teko_fs_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const stdfs::path root = tmpl;
    std::ofstream(root / "HERE.TXT") << "x";
    DiskFileSystem fs(root.string());
    // "ls" finding HERE.TXT shows the working folder, and "cat" returning shows that its input
    // ends at once. The last command prints 100000 characters, of which the first
    // kMaxCommandOutput are kept, and its status must still be 0.
    struct Case {
        const char* command;
        int status;
        std::string output;
    } cases[] = {
        {"ls; echo oops >&2; exit 3", 3, "HERE.TXT\noops\n"},
        {"cat; echo read nothing", 0, "read nothing\n"},
        {"head -c 100000 /dev/zero | tr '\\0' x", 0,
         std::string(FileSystem::kMaxCommandOutput, 'x')},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(fs.run_command(c.command, output), c.status) << c.command;
        EXPECT_EQ(output, c.output) << c.command;
    }
    stdfs::remove_all(root);
}

// A completed file reaches the disk before it takes the old one's place, and
// the folder's new entry after; a flush that fails leaves the old file.
TEST(DiskFileSystemRename, FlushesTheFileBeforeAndItsFolderAfter) {
    std::string tmpl = (stdfs::temp_directory_path() / "teko_fs_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const stdfs::path root = tmpl;
    stdfs::create_directories(root / "BAKS");
    struct Case {
        const char* name;
        int fail_errno;  // 0: every flush succeeds
        int code;
        const char* contents;
    } cases[] = {{"flushes succeed", 0, 0, "complete"},
                 {"the disk fails the flush", EIO, 57, "previous"},
                 {"the disk is full", ENOSPC, 57, "previous"}};
    for (const auto& c : cases) {
        // Both files are written anew for each case, since a rename that succeeds takes BACKUP.TMP
        // away and replaces BACKUP.BK.
        std::ofstream(root / "BAKS/BACKUP.TMP") << "complete";
        std::ofstream(root / "BAKS/BACKUP.BK") << "previous";
        DiskFileSystem fs(root.string());
        std::vector<std::string> synced;
        fs.set_sync_call([&](int fd) {
            // /proc/self/fd gives the name the file has at the moment of the flush. Seeing
            // BACKUP.TMP here proves that the flush came before the rename; afterwards the link
            // would read BACKUP.BK.
            synced.push_back(stdfs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string());
            if (c.fail_errno == 0) return ::fsync(fd);
            // Fails the way fsync() does, with -1 and the reason in errno.
            errno = c.fail_errno;
            return -1;
        });
        EXPECT_EQ(fs.rename("BAKS\\BACKUP.TMP", "BAKS\\BACKUP.BK"), c.code) << c.name;
        std::string now;
        EXPECT_EQ(fs.read_all("BAKS\\BACKUP.BK", now), 0) << c.name;
        EXPECT_EQ(now, c.contents) << c.name;
        // The links under /proc hold resolved paths, so the expected folder must be resolved too
        // in case the temporary directory is reached through a symlink.
        const std::string folder = stdfs::canonical(root / "BAKS").string();
        // After a failed flush the list stops at the file: no rename took place, so there is no
        // new folder entry to flush.
        const std::vector<std::string> want =
            c.fail_errno == 0 ? std::vector<std::string>{folder + "/BACKUP.TMP", folder}
                              : std::vector<std::string>{folder + "/BACKUP.TMP"};
        EXPECT_EQ(synced, want) << c.name;
    }
    stdfs::remove_all(root);
}

// What is not a regular file under a file's name is refused at once as a bad
// file name: a FIFO without a writer, a device that never ends, a folder.
TEST(DiskFileSystemOpen, OnlyRegularFilesAreOpened) {
    std::string tmpl = (stdfs::temp_directory_path() / "teko_fs_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const stdfs::path root = tmpl;
    // Opening a FIFO for reading normally waits for a writer, and there is none. That is why the
    // opens below run on a thread of their own with a time limit.
    ASSERT_EQ(::mkfifo((root / "CFIG313.TKO").c_str(), 0644), 0);
    stdfs::create_symlink("/dev/zero", root / "MAPLIST.tko");
    std::ofstream(root / "PLAIN.TXT") << "a line\r\n";
    struct Case {
        const char* name;
        OpenMode mode;
        int code;
    } cases[] = {{"CFIG313.TKO", OpenMode::Input, 64},  {"CFIG313.TKO", OpenMode::Output, 64},
                 {"CFIG313.TKO", OpenMode::Append, 64}, {"MAPLIST.tko", OpenMode::Input, 64},
                 {"MAPLIST.tko", OpenMode::Output, 64}, {"PLAIN.TXT", OpenMode::Input, 0},
                 {"PLAIN.TXT", OpenMode::Append, 0}};
    for (const auto& c : cases) {
        // std::launch::async forces a real thread. A deferred call would not start until asked
        // for, and wait_for() would not report it ready.
        auto opened = std::async(std::launch::async, [&] {
            DiskFileSystem fs(root.string());
            return fs.open(c.name, c.mode, 1);
        });
        if (opened.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // Release the blocked open so that the test can end.
            const int fd = ::open((root / "CFIG313.TKO").c_str(), O_RDWR);
            ADD_FAILURE() << c.name << ": the open blocked";
            opened.wait();
            ::close(fd);
            continue;
        }
        EXPECT_EQ(opened.get(), c.code) << c.name << " mode " << static_cast<int>(c.mode);
    }
    // "a line" is 6 bytes and CR LF 2, so 8 bytes mean that opening for append neither cut the
    // file nor added to it.
    EXPECT_EQ(stdfs::file_size(root / "PLAIN.TXT"), 8u) << "appending kept the file";
    stdfs::remove_all(root);
}

// A source that never ends: every read ends within a bounded number of bytes.
TEST(TextReaderBounds, AReadOfAnEndlessSourceEnds) {
    struct Endless : ByteSource {
        char byte;
        std::size_t given = 0;
        explicit Endless(char b) : byte(b) {}
        long fill(char* buf, std::size_t capacity) override {
            // Ends the source after about 256 MiB, so a reader without a bound makes the byte
            // count fail instead of hanging the test.
            if (given > (std::size_t{256} << 20)) return 0;  // gives up long after the bound
            std::fill(buf, buf + capacity, byte);
            given += capacity;
            return static_cast<long>(capacity);
        }
    };
    struct Case {
        const char* name;
        char byte;
        // The lambdas capture nothing and so convert to plain function pointers. Their codes are
        // ignored: what counts is how many bytes were taken.
        int (*read)(TextReader&);
    } cases[] = {
        {"line of NULs", '\0',
         [](TextReader& r) {
             std::string s;
             return r.read_line(s);
         }},
        {"field of x", 'x',
         [](TextReader& r) {
             std::string s;
             return r.read_field(s);
         }},
        {"field of blanks", ' ',
         [](TextReader& r) {
             std::string s;
             return r.read_field(s);
         }},
        {"number of digits", '7',
         [](TextReader& r) {
             float v;
             return r.read_number(v);
         }},
        {"blanks before a number", ' ',
         [](TextReader& r) {
             float v;
             return r.read_number(v);
         }},
        {"line ends before a number", '\n',
         [](TextReader& r) {
             float v;
             return r.read_number(v);
         }},
    };
    for (const auto& c : cases) {
        auto source = std::make_unique<Endless>(c.byte);
        // The reference is taken before the move. The reader then owns the source, so it can be
        // looked at as long as the reader lives.
        const Endless& endless = *source;
        TextReader reader(std::move(source));
        c.read(reader);
        // The second read starts where the first gave up, and must stop within a bound of its own.
        c.read(reader);
        // Two reads may take kMaxReadBytes each, and the extra 1 MiB leaves room for bytes fetched
        // ahead in blocks.
        EXPECT_LT(endless.given, 2 * TextReader::kMaxReadBytes + (std::size_t{1} << 20)) << c.name;
    }
}

TEST(MemoryFileSystemFaults, AFullDiskRefusesTheWriteAndKeepsWhatFitted) {
    MemoryFileSystem fs;
    fs.fail_writes_after(8);
    ASSERT_EQ(fs.open("BACKUP.BK", OpenMode::Output, 1), 0);
    EXPECT_EQ(fs.write(1, "12345"), 0);  // 7 bytes with CR LF
    // Of the 8 bytes allowed, "12345" and CR LF took 7, so one more fits: the "6" is stored and
    // the write reports 57.
    EXPECT_EQ(fs.write(1, "67890"), 57);
    EXPECT_EQ(fs.write(1, "more"), 57);
    fs.close_all();
    EXPECT_EQ(fs.get("BACKUP.BK"), "12345\r\n6");
    // The limit holds for the store as a whole, not per file, so another file is refused as well,
    // until -1 lifts it.
    EXPECT_EQ(fs.write_all("OTHER", "x"), 57);
    fs.fail_writes_after(-1);
    EXPECT_EQ(fs.write_all("OTHER", "x"), 0);
}

TEST(MemoryFileSystemFaults, AVanishedFileFailsTheChannelsOpenOnIt) {
    MemoryFileSystem fs;
    ASSERT_EQ(fs.put("MAPS\\USA", "1\r\n2\r\n"), 0);
    ASSERT_EQ(fs.open("maps\\usa", OpenMode::Input, 3), 0);
    ASSERT_EQ(fs.open("MAPS\\LOG", OpenMode::Output, 5), 0);
    // Channels already open on the file fail with 57 at their next read or write, while opening
    // the name afresh finds nothing and gives 53.
    fs.vanish("MAPS\\USA");
    fs.vanish("MAPS\\LOG");
    std::string line;
    EXPECT_EQ(fs.read_line(3, line), 57);
    EXPECT_EQ(fs.write(5, "x"), 57);
    EXPECT_FALSE(fs.exists("MAPS\\USA"));
    EXPECT_EQ(fs.open("MAPS\\USA", OpenMode::Input, 4), 53);
}

}  // namespace
