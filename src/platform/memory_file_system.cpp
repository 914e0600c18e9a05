/*
 * Keeps files and folders in one ordered map keyed by full path, components joined by "/", and
 * answers listings and exact probes from it. An open source or sink holds no map node but shares
 * the node's byte string and vanished flag, so it goes on working when the node is renamed,
 * replaced or removed. A second map counts the nodes for each path in capitals; the two must
 * change together, so nodes are added through node_at and dropped through erase_node.
 */
#include "platform/memory_file_system.h"

#include <algorithm>

namespace {

class MemorySource : public ByteSource {
  public:
    MemorySource(std::shared_ptr<const std::string> bytes, std::shared_ptr<const bool> vanished)
        : bytes_(std::move(bytes)), vanished_(std::move(vanished)) {}
    long fill(char* buf, std::size_t capacity) override {
        // -1 tells a lost file from the plain end of the bytes, which gives 0.
        if (*vanished_) return -1;
        // The subtraction needs pos_ to stay within the size: the shared string is appended to,
        // while emptying a file makes a new one. With 10 bytes, pos_ 8 and capacity 4, n is 2, and
        // the next call returns 0.
        const std::size_t n = std::min(capacity, bytes_->size() - pos_);
        std::copy_n(bytes_->data() + pos_, n, buf);
        pos_ += n;
        return static_cast<long>(n);
    }

  private:
    std::shared_ptr<const std::string> bytes_;
    std::shared_ptr<const bool> vanished_;
    std::size_t pos_ = 0;
};

class MemorySink : public OutputSink {
  public:
    MemorySink(std::shared_ptr<std::string> bytes, std::shared_ptr<const bool> vanished,
               std::shared_ptr<long long> budget, std::shared_ptr<std::string> reason)
        : bytes_(std::move(bytes)),
          vanished_(std::move(vanished)),
          budget_(std::move(budget)),
          reason_(std::move(reason)) {}
    int write(std::string_view data) override {
        if (*vanished_) {
            *reason_ = "the file is gone";
            return fserr::DeviceIo;
        }
        std::size_t n = data.size();
        // The budget is shared by the sinks of one file system, so a write to one file uses up
        // room for the others. With 5 bytes left, a write of 8 stores 5, leaves 0 and gives 57.
        if (*budget_ >= 0) n = std::min(n, static_cast<std::size_t>(*budget_));
        bytes_->append(data.substr(0, n));
        if (*budget_ >= 0) *budget_ -= static_cast<long long>(n);
        if (n == data.size()) return 0;
        *reason_ = "No space left on device";
        return fserr::DeviceIo;
    }
    int close() override { return 0; }

  private:
    std::shared_ptr<std::string> bytes_;
    std::shared_ptr<const bool> vanished_;
    std::shared_ptr<long long> budget_;  // bytes the "disk" still takes, < 0 without limit
    std::shared_ptr<std::string> reason_;
};

}  // namespace

MemoryFileSystem::MemoryFileSystem() : write_budget_(std::make_shared<long long>(-1)) {}

MemoryFileSystem::~MemoryFileSystem() { close_all(); }

int MemoryFileSystem::run_command(std::string_view command, std::string& output) {
    shell_commands.emplace_back(command);
    output = shell_output;
    return shell_status;
}

int MemoryFileSystem::run_shell(std::string_view command) {
    shell_commands.emplace_back(command);
    return shell_status;
}

bool MemoryFileSystem::list_folder(const std::string& folder, std::vector<dos::Entry>& entries) {
    if (!folder.empty()) {
        auto it = nodes_.find(folder);
        if (it == nodes_.end() || !it->second.is_dir) return false;
    }
    // The children of a folder sit together in the ordered map after "folder/".
    const std::string prefix = folder.empty() ? "" : folder + "/";
    // For "MAPS" the walk starts at "MAPS/": "MAPS/USA" is listed as "USA", "MAPS/OLD/X" is passed
    // over as deeper, and the first key without the prefix ends it. The data directory has an
    // empty prefix, so there the walk covers the whole map.
    for (auto it = nodes_.lower_bound(prefix); it != nodes_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        if (it->first.find('/', prefix.size()) != std::string::npos) continue;
        entries.push_back({it->first.substr(prefix.size()), it->second.is_dir});
    }
    return true;
}

dos::Probe MemoryFileSystem::probe_path(const std::string& path, bool& is_dir) {
    const auto it = nodes_.find(path);
    if (it != nodes_.end()) {
        is_dir = it->second.is_dir;
        return dos::Probe::kFound;
    }
    // Not spelled so: missing when no node has the name in another case
    // either (a twin of a folder on the way counts too: the listing sorts
    // that out).
    return folded_.count(dos::folded_name(path)) ? dos::Probe::kNotKnown : dos::Probe::kMissing;
}

MemoryFileSystem::Node& MemoryFileSystem::node_at(const std::string& path) {
    const auto [it, added] = nodes_.try_emplace(path);
    // Only a new path is counted; "A" and "a" as separate nodes make the count 2.
    if (added) ++folded_[dos::folded_name(path)];
    return it->second;
}

// Lowers the count while the key can still be read. An entry at 0 must go, because probe_path
// takes its mere presence as a sign of another spelling.
void MemoryFileSystem::erase_node(std::map<std::string, Node>::iterator it) {
    const auto f = folded_.find(dos::folded_name(it->first));
    if (f != folded_.end() && --f->second == 0) folded_.erase(f);
    nodes_.erase(it);
}

int MemoryFileSystem::open_source(const std::string& path, std::unique_ptr<ByteSource>& source) {
    auto it = nodes_.find(path);
    if (it == nodes_.end() || it->second.is_dir) return fserr::FileNotFound;
    source = std::make_unique<MemorySource>(it->second.bytes, it->second.vanished);
    return 0;
}

// Gives the same code as a bad name, 64; the reason text tells the two apart.
int MemoryFileSystem::refused() {
    *reason_ = "Read-only file system";
    return fserr::BadFileName;
}

int MemoryFileSystem::open_sink(const std::string& path, bool append,
                                std::unique_ptr<OutputSink>& sink) {
    if (read_only_) return refused();
    Node& node = node_at(path);
    // Emptying makes a new string instead of clearing the old one, so a source already open keeps
    // reading the former contents. Appending shares the existing string.
    if (!append || !node.bytes) {
        node.bytes = std::make_shared<std::string>();
        node.vanished = std::make_shared<bool>(false);
    }
    sink = std::make_unique<MemorySink>(node.bytes, node.vanished, write_budget_, reason_);
    const std::string& held = *node.bytes;
    if (!append || held.empty() || held.back() == '\n' || held.back() == '\r') return 0;
    // The line end goes through the sink and so counts against the budget. With 1 byte left the CR
    // stays in the file, and the open fails with 57 and no sink.
    const int code = sink->write("\r\n");
    if (code != 0) sink.reset();
    return code;
}

int MemoryFileSystem::remove_path(const std::string& path) {
    if (read_only_) return refused();
    const auto it = nodes_.find(path);
    if (it == nodes_.end()) return fserr::FileNotFound;
    erase_node(it);
    return 0;
}

int MemoryFileSystem::rename_path(const std::string& from, const std::string& to) {
    if (read_only_) return refused();
    auto it = nodes_.find(from);
    if (it == nodes_.end()) return fserr::FileNotFound;
    // The node is taken out before its entry is erased, and the target is filled last, so renaming
    // a file to its own name keeps it. What the target held lives on in handles already open.
    Node moved = std::move(it->second);
    erase_node(it);
    node_at(to) = std::move(moved);
    return 0;
}

// Walks down one component at a time, taking the spelling of folders that exist: with "MAPS"
// present, "maps\new" creates "MAPS/new".
int MemoryFileSystem::make_folder(std::string_view name) {
    std::vector<std::string> parts;
    if (int rc = dos::split_name(name, parts); rc != 0) return rc;
    std::string folder;
    for (const std::string& part : parts) {
        std::vector<dos::Entry> entries;
        list_folder(folder, entries);
        auto match = std::find_if(entries.begin(), entries.end(), [&](const dos::Entry& e) {
            return dos::same_name(e.name, part);
        });
        if (match == entries.end()) {
            folder = folder.empty() ? part : folder + "/" + part;
            node_at(folder).is_dir = true;
        } else if (match->is_dir) {
            folder = folder.empty() ? match->name : folder + "/" + match->name;
        } else {
            return fserr::BadFileName;  // a file stands where the folder should be
        }
    }
    return 0;
}

int MemoryFileSystem::put(std::string_view name, std::string_view contents) {
    std::vector<std::string> parts;
    if (int rc = dos::split_name(name, parts); rc != 0) return rc;
    if (parts.size() > 1) {
        std::string folders;
        // Joins all but the last component, "MAPS\OLD\USA" giving "MAPS\OLD", since resolving the
        // name fails with 76 while a folder is missing.
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            folders += (i ? "\\" : "") + parts[i];
        }
        if (int rc = make_folder(folders); rc != 0) return rc;
    }
    dos::Resolved r;
    if (int rc = resolve(name, r); rc != 0) return rc;
    if (r.is_dir) return fserr::BadFileName;
    // The resolved path carries an existing file's own spelling, so its contents are replaced and
    // no twin in another case appears. The write budget is not charged.
    Node& node = node_at(r.path());
    node.bytes = std::make_shared<std::string>(contents);
    node.vanished = std::make_shared<bool>(false);
    return 0;
}

// Null for a bad name, a missing entry or a folder. The pointer goes stale once the node is
// erased.
MemoryFileSystem::Node* MemoryFileSystem::find_file(std::string_view name) {
    dos::Resolved r;
    if (resolve(name, r) != 0 || !r.exists || r.is_dir) return nullptr;
    auto it = nodes_.find(r.path());
    return it == nodes_.end() ? nullptr : &it->second;
}

// A missing file and an empty one both give "".
std::string MemoryFileSystem::get(std::string_view name) {
    const Node* node = find_file(name);
    return node ? *node->bytes : std::string();
}

// Sinks already open share this count, so the new limit holds for them too; a negative value lifts
// it.
void MemoryFileSystem::fail_writes_after(long long bytes) { *write_budget_ = bytes; }

// Unlike remove_path, this sets the shared flag before dropping the node, so sources and sinks
// still open on the file fail from then on.
void MemoryFileSystem::vanish(std::string_view name) {
    dos::Resolved r;
    if (find_file(name) == nullptr || resolve(name, r) != 0) return;
    auto it = nodes_.find(r.path());
    *it->second.vanished = true;
    erase_node(it);
}
