#pragma once
// DOS-style file names as the program writes them ("\CFIG313.TKO",
// "BAKS\BACKUP.BK", "C:MAPS\USA") taken apart and matched against the folders
// under the data directory. Pure name logic: the disk and the in-memory file
// systems both resolve names through this one piece of code, so they can
// never disagree about what a name means.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Splits a name into its folder components below the data directory: a drive
// prefix such as "C:" is dropped, "\" and "/" separate components, a leading
// separator means the data directory itself (there is no other current
// folder), "." components are skipped and ".." goes up one folder. Trailing
// blanks and dots of a component are dropped, as DOS does ("CFIG313.HF " and
// "CFIG313.HF" are one file). Returns 0, or 64 (bad file name) for an empty
// name, an illegal character, or a ".." that would leave the data directory.
// With allow_wildcards the last component may hold "*" and "?".
int split_name(std::string_view name, std::vector<std::string>& parts,
               bool allow_wildcards = false);

// Case-insensitive comparison of two names.
bool same_name(std::string_view a, std::string_view b);
// The name in capitals, so that same_name(a, b) exactly when
// folded_name(a) == folded_name(b).
std::string folded_name(std::string_view name);
// DOS wildcard match, case-insensitive: "*" any run, "?" one character;
// "*.*" matches every name, with or without a dot.
bool wildcard_match(std::string_view pattern, std::string_view name);

// One entry of a folder.
struct Entry {
    std::string name;
    bool is_dir = false;
};
// Lists a folder given as components joined by "/" ("" is the data directory
// itself); returns false when there is no such folder.
using ListFolder = std::function<bool(const std::string& folder, std::vector<Entry>& entries)>;

// Where a name lands: every folder matched to an existing one, the last
// component matched when it exists or kept as written when it does not.
struct Resolved {
    std::string folder;  // existing folder, components joined by "/"
    std::string leaf;    // the existing entry's own spelling, or the name as given
    bool exists = false;
    bool is_dir = false;
    std::string path() const { return folder.empty() ? leaf : folder + "/" + leaf; }
};

// Looks for one entry by its exact spelling (components joined by "/"):
// kFound with is_dir set; kMissing when the folder exists and holds no entry
// of that name in any case; or kNotKnown when only a listing can tell (the
// entry may still be there in another case, or in a layer below).
enum class Probe { kFound, kMissing, kNotKnown };
using ProbeEntry = std::function<Probe(const std::string& path, bool& is_dir)>;

// Resolves a name: 0, 64 (bad name) or 76 (a folder on the way is missing).
// With a probe, a component spelled exactly as an entry, or one the probe
// knows is not there, is settled without listing its folder; the result is
// the same as with the listing alone.
int resolve(std::string_view name, const ListFolder& list, Resolved& out,
            const ProbeEntry* probe = nullptr);
// Resolves the folder part of a pattern such as "BAKS\*.BK" and returns the
// last component in leaf (unmatched); 0, 64 or 76.
int resolve_pattern(std::string_view pattern, const ListFolder& list, Resolved& out);

}  // namespace dos
