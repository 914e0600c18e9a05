/*
 * Reads back what programs wrote and lays out throwaway folders for them. fresh_station_folder
 * starts from fresh_test_folder and adds what a station expects to find.
 */
#include "support/test_files.h"

#include <fstream>
#include <random>
#include <sstream>

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    // For a file that did not open this inserts nothing, which gives the empty result.
    s << in.rdbuf();
    return s.str();
}

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    // Moving on by one character counts overlaps: "aa" is found twice in "aaa".
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::filesystem::path fresh_test_folder(const std::string& prefix, const std::string& test_name) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         (prefix + std::to_string(std::random_device()()) + "_" + test_name);
    // create_directories accepts a folder that already exists, so leftovers under the same name
    // are removed first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::filesystem::path fresh_station_folder(const std::string& prefix,
                                           const std::string& test_name) {
    namespace fs = std::filesystem;
    const fs::path dir = fresh_test_folder(prefix, test_name);
    const fs::path data = fs::path(TEKO_SOURCE_DIR) / "data";
    for (const char* d : {"BAKS", "HSTS", "LOGS"}) fs::create_directories(dir / d);
    // Copied, so the station has a file of its own, while the maps below are links to shared
    // files. The library calls here throw on failure, for instance when the source file is
    // missing.
    fs::copy_file(data / "demo" / "RESTORE.TNC", dir / "RESTORE.TNC");
    // The presence of MAPLIST.tko decides for both links, so the list and the MAPS folder come
    // from the same place.
    const fs::path maps = fs::exists(data / "MAPLIST.tko")
                              ? data
                              : fs::path(TEKO_SOURCE_DIR) / "tests" / "map" / "fixtures";
    fs::create_symlink(maps / "MAPLIST.tko", dir / "MAPLIST.tko");
    fs::create_directory_symlink(maps / "MAPS", dir / "MAPS");
    return dir;
}
