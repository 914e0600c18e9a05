#include "platform/dos_names.h"

#include <algorithm>
#include <cctype>

namespace dos {
namespace {

constexpr int kBadName = 64;
constexpr int kPathNotFound = 76;

// The program runs in the C locale: only a..z have capitals.
char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_wildcard(char c) { return c == '*' || c == '?'; }

// Characters no DOS name may hold (the separators and the drive colon are
// dealt with before this is asked).
bool is_illegal(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) return true;
    return c == '"' || c == '<' || c == '>' || c == '|' || c == ':';
}

// Drops trailing blanks and dots, unless the component is only dots.
std::string_view clean_component(std::string_view part) {
    if (part.find_first_not_of('.') == std::string_view::npos) return part;
    const auto end = part.find_last_not_of(" .");
    return part.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// Picks the entry a component names: the exact spelling first, else the
// first case-insensitive match (entries come sorted).
const Entry* find_entry(const std::vector<Entry>& entries, std::string_view name) {
    for (const Entry& e : entries) {
        if (e.name == name) return &e;
    }
    for (const Entry& e : entries) {
        if (same_name(e.name, name)) return &e;
    }
    return nullptr;
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// The entry of `folder` that `name` picks, as find_entry picks it: false
// when the folder does not exist. An exact spelling the probe finds is the
// entry find_entry would pick first, and a name the probe knows is missing
// is one find_entry would not find, so no listing is needed then.
bool pick_entry(const std::string& folder, const std::string& name, const ListFolder& list,
                const ProbeEntry* probe, std::vector<Entry>& entries, const Entry*& picked,
                Entry& probed) {
    if (probe != nullptr) {
        bool is_dir = false;
        switch ((*probe)(joined(folder, name), is_dir)) {
            case Probe::kFound:
                probed = {name, is_dir};
                picked = &probed;
                return true;
            case Probe::kMissing:
                picked = nullptr;
                return true;
            case Probe::kNotKnown:
                break;
        }
    }
    entries.clear();
    if (!list(folder, entries)) return false;
    picked = find_entry(entries, name);
    return true;
}

// Walks the folder components parts[0..count) down from the data directory.
int walk_folders(const std::vector<std::string>& parts, std::size_t count, const ListFolder& list,
                 const ProbeEntry* probe, std::string& folder) {
    folder.clear();
    std::vector<Entry> entries;
    Entry probed;
    for (std::size_t i = 0; i < count; ++i) {
        const Entry* e = nullptr;
        if (!pick_entry(folder, parts[i], list, probe, entries, e, probed)) return kPathNotFound;
        if (e == nullptr || !e->is_dir) return kPathNotFound;
        folder = joined(folder, e->name);
    }
    return 0;
}

}  // namespace

int split_name(std::string_view name, std::vector<std::string>& parts, bool allow_wildcards) {
    parts.clear();
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        name.remove_prefix(2);
    }
    if (name.empty()) return kBadName;
    // Component by component, left to right: the first one at fault decides.
    for (std::size_t start = 0;;) {
        const std::size_t sep = name.find_first_of("\\/", start);
        const bool last = sep == std::string_view::npos;
        const std::string_view raw = name.substr(start, last ? sep : sep - start);
        for (char c : raw) {
            if (is_illegal(c)) return kBadName;
            if (is_wildcard(c) && !(allow_wildcards && last)) return kBadName;
        }
        const std::string_view part = clean_component(raw);
        if (part.empty() || part == ".") {
            if (last) return kBadName;  // "BAKS\" names a folder, not a file
        } else if (part == "..") {
            if (parts.empty()) return kBadName;  // would leave the data directory
            parts.pop_back();
            if (last) return kBadName;
        } else {
            if (part.find_first_not_of('.') == std::string_view::npos) return kBadName;
            parts.emplace_back(part);
        }
        if (last) break;
        start = sep + 1;
    }
    return parts.empty() ? kBadName : 0;
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return fold(x) == fold(y); });
}

std::string folded_name(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = fold(c);
    return out;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*") return true;
    // Iterative glob with one backtrack point: linear enough for file names.
    std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

int resolve(std::string_view name, const ListFolder& list, Resolved& out, const ProbeEntry* probe) {
    out = Resolved{};
    std::vector<std::string> parts;
    if (int rc = split_name(name, parts); rc != 0) return rc;
    if (int rc = walk_folders(parts, parts.size() - 1, list, probe, out.folder); rc != 0) return rc;
    std::vector<Entry> entries;
    const Entry* e = nullptr;
    Entry probed;
    if (!pick_entry(out.folder, parts.back(), list, probe, entries, e, probed))
        return kPathNotFound;
    if (e != nullptr) {
        out.leaf = e->name;
        out.exists = true;
        out.is_dir = e->is_dir;
    } else {
        out.leaf = parts.back();
    }
    return 0;
}

int resolve_pattern(std::string_view pattern, const ListFolder& list, Resolved& out) {
    out = Resolved{};
    std::vector<std::string> parts;
    if (int rc = split_name(pattern, parts, true); rc != 0) return rc;
    if (int rc = walk_folders(parts, parts.size() - 1, list, nullptr, out.folder); rc != 0)
        return rc;
    out.leaf = parts.back();
    return 0;
}

}  // namespace dos
