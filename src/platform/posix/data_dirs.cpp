#include "platform/posix/data_dirs.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool is_dir(const fs::path& p) {
    std::error_code ec;
    // A missing path or an error gives false; a link to a folder counts as a folder.
    return fs::is_directory(p, ec);
}

// The executable's own folder, or "" when it cannot be told.
fs::path program_folder() {
    std::error_code ec;
    // On Linux this link names the running binary, so a program started through a symbolic link
    // still yields its real folder.
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

bool same_folder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Compares the folders themselves, not their spelling, so two paths joined by a link match; an
    // error gives false.
    return fs::equivalent(a, b, ec);
}

// $VAR when it is set to an absolute path, else $HOME + fallback.
fs::path xdg_dir(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    // A relative or empty value is passed over, as the XDG rules ask.
    if (v != nullptr && v[0] == '/') return fs::path(v);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return fs::temp_directory_path() / ".teko";
    return fs::path(home) / fallback;
}

bool make_dirs(const fs::path& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // create_directories also returns false for a folder that already exists, so its result is not
    // used; the folder is checked instead.
    if (ec || !is_dir(dir)) {
        error = "cannot make the folder " + dir.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// A new folder of the demonstration's own for this run, under the run
// directory, named by the start's date and time (and numbered when two
// starts fall in the same second). Made with create_directory, which fails
// when the folder is there already, so that two demonstrations started at
// once never share one and nothing an earlier run left is ever touched.
bool make_demo_run_folder(const fs::path& runs, fs::path& out, std::string& error) {
    if (!make_dirs(runs, error)) return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int n = 1; n < 1000; ++n) {
        const fs::path candidate =
            runs / (n == 1 ? std::string(stamp) : std::string(stamp) + "-" + std::to_string(n));
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) {
            out = candidate;
            return true;
        }
        if (ec) {
            error = "cannot make the folder " + candidate.string() + ": " + ec.message();
            return false;
        }
    }
    error = "cannot make a new folder in " + runs.string() + ": too many runs in one second";
    return false;
}

// Copies the shipped demonstration into the run's new folder. The map list
// and maps are not copied: they are read from the shipped data. The
// folders (BAKS, HSTS, LOGS) start empty.
bool copy_demo(const fs::path& shipped, const fs::path& run, std::string& error) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(shipped, ec)) {
        const std::string name = entry.path().filename().string();
        if (name == "MAPS" || name == "MAPLIST.tko" || entry.is_symlink(ec)) continue;
        const fs::path target = run / name;
        if (entry.is_directory(ec)) {
            if (!make_dirs(target, error)) return false;
            continue;
        }
        fs::copy_file(entry.path(), target, fs::copy_options::none, ec);
        if (ec) {
            error = "cannot copy " + entry.path().string() + " to " + run.string() + ": " +
                    ec.message();
            return false;
        }
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, ec);
    }
    if (ec) {
        error = "cannot read " + shipped.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

std::string bundled_data_dir() {
    const fs::path here = program_folder();
#ifdef TEKO_BUILD_DIR
    // A program run from its build tree (the station or a tool beside it)
    // uses the data of the source tree it was built from.
    if (!here.empty() &&
        (same_folder(here, TEKO_BUILD_DIR) ||
         same_folder(here.parent_path().parent_path(), TEKO_BUILD_DIR)) &&
        is_dir(fs::path(TEKO_SOURCE_DATA_DIR)))
        return TEKO_SOURCE_DATA_DIR;
#endif
    // For a program in /usr/bin this is /usr/share/teko.
    if (!here.empty() && is_dir(here.parent_path() / "share" / "teko"))
        return (here.parent_path() / "share" / "teko").string();
#ifdef TEKO_INSTALL_DATA_DIR
    if (is_dir(fs::path(TEKO_INSTALL_DATA_DIR))) return TEKO_INSTALL_DATA_DIR;
#endif
#ifdef TEKO_SOURCE_DATA_DIR
    if (is_dir(fs::path(TEKO_SOURCE_DATA_DIR))) return TEKO_SOURCE_DATA_DIR;
#endif
    return "";
}

std::string user_data_dir() { return (xdg_dir("XDG_DATA_HOME", ".local/share") / "teko").string(); }

std::string demo_run_dir() {
    return (xdg_dir("XDG_STATE_HOME", ".local/state") / "teko" / "demo").string();
}

bool holds_configuration(const std::string& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        // toupper is undefined for negative values, which a plain char above 127 may have, hence
        // the cast.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // "cfig313.x" matches, "CFIG313" without the dot does not, and neither does a folder of a
        // matching name.
        if (name.rfind("CFIG313.", 0) == 0 && entry.is_regular_file(ec)) return true;
    }
    return false;
}

bool choose_data_dirs(const std::string& data_option, bool demo, const std::string& com1_option,
                      DataDirs& out, std::string& error) {
    out = DataDirs{};
    out.bundled_dir = bundled_data_dir();
    out.com1 = com1_option;
    const fs::path shipped_demo =
        out.bundled_dir.empty() ? fs::path() : fs::path(out.bundled_dir) / "demo";
    if (demo) {
        if (out.bundled_dir.empty() || !is_dir(shipped_demo)) {
            error = "the demonstration data is not installed (looked for share/teko/demo)";
            return false;
        }
        if (out.com1.empty()) out.com1 = "sim:" + (shipped_demo / "traffic.cap").string();
    }
    if (!data_option.empty()) {
        out.data_dir = data_option;
        if (!is_dir(data_option)) {
            error = "the data directory " + data_option + " does not exist";
            return false;
        }
        return true;
    }
    if (demo) {
        fs::path run;
        if (!make_demo_run_folder(demo_run_dir(), run, error)) return false;
        out.data_dir = run.string();
        return copy_demo(shipped_demo, run, error);
    }
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (!ec && holds_configuration(cwd.string())) {
        out.data_dir = cwd.string();
        return true;
    }
    out.data_dir = user_data_dir();
    return make_dirs(out.data_dir, error);
}

// Stops at the first failure; folders made before it stay.
bool make_data_folders(const std::string& dir, std::string& error) {
    for (const char* name : {"BAKS", "HSTS", "LOGS"}) {
        // An existing folder of any case counts ("baks" is BAKS to the station).
        bool found = false;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            std::string n = entry.path().filename().string();
            for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (n == name && entry.is_directory(ec)) found = true;
        }
        // A plain file named BAKS does not count as found, so make_dirs is tried and reports the
        // failure.
        if (!found && !make_dirs(fs::path(dir) / name, error)) return false;
    }
    return true;
}
