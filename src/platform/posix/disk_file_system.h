#pragma once
// The files on disk under the data directory: the storage below
// DosFileSystem (names, channels and text reading are there). Every call
// retries when a signal interrupts it, and errno becomes the program's code:
// opening for input fails with 53, a folder gone missing is 76, a full disk
// or a device error while writing is 57, a file that may not be written
// (read-only, no permission) is 64.

#include <functional>
#include <memory>
#include <string>

#include "platform/dos_file_system.h"

class DiskFileSystem : public DosFileSystem {
  public:
    // shared_dir: where the shipped map list, maps, samples (SAMPLES) and the
    // web page's files (WEB) are
    // read from when the data directory has none of its own ("" for none).
    explicit DiskFileSystem(std::string data_dir, std::string shared_dir = "");
    ~DiskFileSystem() override;

    // Runs `/bin/sh -c command` in the data directory and returns its exit
    // status (128 + signal number when a signal ended it, -1 when no shell
    // could be started); an empty command starts an interactive shell. The
    // command is the operator's own: it is passed on as typed.
    int run_shell(std::string_view command) override;
    // The same with standard input from /dev/null and the output through a
    // pipe; the command runs in its own process group, which is stopped
    // (SIGKILL) when the time is up. An ending signal sent to the station
    // while it runs (see signals.h) asks the group to end (SIGTERM) and
    // stops it after kEndingSeconds, so that the station's quit goes on.
    static constexpr int kEndingSeconds = 3;
    int run_command(std::string_view command, std::string& output) override;
    bool has_terminal() const override;

    // The call that flushes a descriptor to the disk (fsync); tests put one in
    // that records or fails.
    using SyncCall = std::function<int(int fd)>;
    void set_sync_call(SyncCall sync) { sync_ = std::move(sync); }

    const std::string& data_dir() const { return root_; }
    std::string where() const override { return root_; }

  protected:
    bool list_folder(const std::string& folder, std::vector<dos::Entry>& entries) override;
    int open_source(const std::string& path, std::unique_ptr<ByteSource>& source) override;
    int open_sink(const std::string& path, bool append, std::unique_ptr<OutputSink>& sink) override;
    int remove_path(const std::string& path) override;
    int rename_path(const std::string& from, const std::string& to) override;
    dos::Probe probe_path(const std::string& path, bool& is_dir) override;

  private:
    std::string full(const std::string& path) const;
    static bool list_one(const std::string& dir, std::vector<dos::Entry>& entries);
    // The file to read for a path: the data directory's, else the shipped one.
    std::string readable(const std::string& path) const;
    // Flushes a file or folder to the disk; 0, or the program's code.
    int sync_path(const std::string& full_path, bool folder);
    // The program's code for a failed write-side call, remembering its cause.
    int write_failure(int err);
    std::string root_;
    std::string shared_;
    SyncCall sync_;
};
