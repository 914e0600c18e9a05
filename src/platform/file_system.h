#pragma once
// Files as the program sees them: DOS-style names ("\CFIG313.TKO",
// "BAKS\BACKUP.BK", "MAPS\USA") under one data directory, backslashes as
// separators, existing names matched without regard to case. Files are used
// through numbered channels, as the program's file code expects (the error
// trap closes channels 3 and 5). Failures come back as the program's codes.
//
// Names: a drive prefix ("C:") is dropped and a leading "\" means the data
// directory; every folder on the way must exist (76), a new file keeps the
// spelling the program gave it, and no name reaches outside the data
// directory (64).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fserr {
constexpr int None = 0;
constexpr int BadFileNumber = 52;  // channel not 1..9, not open, open twice, or wrong mode
constexpr int FileNotFound = 53;
constexpr int DeviceIo = 57;  // the storage failed: a read error, or a write refused (disk full)
constexpr int InputPastEnd = 62;
constexpr int BadFileName = 64;
constexpr int PathNotFound = 76;
}  // namespace fserr

enum class OpenMode { Input, Output, Append };

class FileSystem {
  public:
    static constexpr int kChannels = 10;  // channels 1..9
    virtual ~FileSystem() = default;

    // Input needs an existing file (53); Output creates or empties it; Append
    // creates it or adds at its end, after a CR LF when its last line has no
    // line end (a write cut short), so that what is added starts a line of
    // its own.
    virtual int open(std::string_view name, OpenMode mode, int channel) = 0;
    // Closing a channel that is not open is no error.
    virtual int close(int channel) = 0;
    virtual void close_all() = 0;
    // One line without its line end (CR LF, LF or CR); 62 past the end.
    virtual int read_line(int channel, std::string& line) = 0;
    // One field: blanks skipped, then up to a comma or line end; a field in
    // double quotes may hold commas. An empty line is an empty field. 62 past
    // the end.
    virtual int read_field(int channel, std::string& field) = 0;
    // One number: blanks and line ends skipped, then up to a blank, comma or
    // line end (numbers in files are separated by blanks or commas). 62 past
    // the end.
    virtual int read_number(int channel, float& value) = 0;
    // True when nothing is left to read (also for a channel not open for input).
    virtual bool eof(int channel) = 0;
    // True when the last line, field or number read on the channel was too
    // long to keep whole: only its start was given.
    virtual bool cut(int /*channel*/) { return false; }
    // Text as given; with line_end a CR LF follows. A write the storage
    // refuses (disk full) gives 57; what fitted stays in the file.
    virtual int write(int channel, std::string_view text, bool line_end = true) = 0;

    virtual bool exists(std::string_view name) = 0;
    virtual int remove(std::string_view name) = 0;
    // Replaces to with from in one step (the way a completed temporary file
    // takes over); a reader never sees a half-written `to`. On disk the file
    // is flushed before the step and its folder after it, so that a power
    // cut leaves the old file or the new one; a failed flush gives 57 and
    // leaves `to` as it was. Every writer that replaces a file uses it.
    virtual int rename(std::string_view from, std::string_view to) = 0;
    // Names (without folder) of the files matching a DOS pattern such as
    // "BAKS\*.BK", sorted; 76 when the folder is missing.
    virtual int list(std::string_view pattern, std::vector<std::string>& names) = 0;
    // Runs a command line in a shell in the data directory (an empty one starts
    // an interactive shell); returns its exit status.
    virtual int run_shell(std::string_view command) = 0;
    // Runs a command line in a shell in the data directory with nothing to
    // read, its output and error output collected in `output` (at most
    // kMaxCommandOutput bytes are kept); a command still running after
    // kCommandSeconds is stopped and says so. Returns its exit status.
    static constexpr std::size_t kMaxCommandOutput = 64 * 1024;
    static constexpr int kCommandSeconds = 60;
    virtual int run_command(std::string_view command, std::string& output) = 0;
    // True when the station was started from a terminal, where an
    // interactive shell can run.
    virtual bool has_terminal() const { return false; }
    // Where the files are, as the operator would look for them ("" when they
    // are not on disk).
    virtual std::string where() const { return ""; }
    // Why the last call that failed did, in words ("no space left on
    // device", "read-only file system"); "" when its code says all there is.
    virtual std::string failure_reason() const { return ""; }

    // Whole-file helpers for tools and tests.
    virtual int read_all(std::string_view name, std::string& contents) = 0;
    virtual int write_all(std::string_view name, std::string_view contents) = 0;
};

// Files on disk under a data directory.
// shared_dir, when not empty, holds the shipped map list and maps: MAPLIST.tko
// and the files of MAPS are read from it when the data directory has none.
std::unique_ptr<FileSystem> make_disk_file_system(const std::string& data_dir,
                                                  const std::string& shared_dir = "");
// The in-memory file system for tests is in memory_file_system.h.
