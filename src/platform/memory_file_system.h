#pragma once
// Files held in memory, with the same name rules and channel behaviour as the
// files on disk (both share DosFileSystem). Folders must exist before files
// go into them, as on disk: make_folder("BAKS"). Tests fill and read files
// with put() and get(), and inject faults:
//   fail_writes_after(n)  the disk fills up after n more bytes: the write that
//                         crosses the limit keeps what fits and returns 57
//                         (device I/O error), as do all later writes;
//   refuse_writes()       the data directory becomes read-only: every file
//                         opened for output, removed or renamed fails with 64
//                         (bad file name), as on a read-only mount;
//   vanish(name)          the file disappears under the program (another
//                         program deleted it, the medium went away): it no
//                         longer exists, and channels open on it fail their
//                         next read or write with 57.
// run_shell does not run anything: it records the command and returns
// shell_status.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos_file_system.h"

class MemoryFileSystem : public DosFileSystem {
  public:
    MemoryFileSystem();
    ~MemoryFileSystem() override;

    int run_shell(std::string_view command) override;
    // Records the command and gives shell_output as its output.
    int run_command(std::string_view command, std::string& output) override;
    bool has_terminal() const override { return terminal; }

    // Creates a folder (and the folders above it); 0 or 64.
    int make_folder(std::string_view name);
    // Writes a whole file, creating the folders it needs; 0 or 64.
    int put(std::string_view name, std::string_view contents);
    // The contents of a file, or "" when there is none.
    std::string get(std::string_view name);

    // Negative means no limit (the default).
    void fail_writes_after(long long bytes);
    void vanish(std::string_view name);
    void refuse_writes() { read_only_ = true; }

    int shell_status = 0;
    std::string shell_output;
    bool terminal = false;
    std::vector<std::string> shell_commands;

  protected:
    bool list_folder(const std::string& folder, std::vector<dos::Entry>& entries) override;
    int open_source(const std::string& path, std::unique_ptr<ByteSource>& source) override;
    int open_sink(const std::string& path, bool append, std::unique_ptr<OutputSink>& sink) override;
    int remove_path(const std::string& path) override;
    int rename_path(const std::string& from, const std::string& to) override;
    dos::Probe probe_path(const std::string& path, bool& is_dir) override;

  private:
    struct Node {
        bool is_dir = false;
        // Shared with the channels open on the file. Output gives the file
        // new bytes, so a reader keeps what it opened, as on disk.
        std::shared_ptr<std::string> bytes;
        std::shared_ptr<bool> vanished;
    };
    Node* find_file(std::string_view name);
    // Every node is added and taken away through these two, which keep
    // folded_ in step with nodes_.
    Node& node_at(const std::string& path);
    void erase_node(std::map<std::string, Node>::iterator it);
    // Keys are paths with "/" between components, in the spelling they were
    // created with; the data directory itself is implicit.
    std::map<std::string, Node> nodes_;
    // How many keys of nodes_ each path in capitals stands for, so that a
    // name missing in every case is known without a listing.
    std::unordered_map<std::string, int> folded_;
    std::shared_ptr<long long> write_budget_;
    bool read_only_ = false;
    int refused();
};
