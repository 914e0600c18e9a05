#pragma once
// Small helpers for the tests that run programs and read what they wrote.

#include <filesystem>
#include <string>

// The whole file as it is on disk; empty when it is missing.
std::string slurp(const std::filesystem::path& file);
// How many times `what` stands in `text`, overlapping ones too.
int count_of(const std::string& text, const std::string& what);

// A new empty folder of its own under the temporary directory, named from
// `prefix`, a random number and `test_name` (tests run side by side).
std::filesystem::path fresh_test_folder(const std::string& prefix, const std::string& test_name);
// A fresh folder as a station's data directory: BAKS, HSTS and LOGS, the
// demonstration's RESTORE.TNC, and the bundled maps linked (or the map
// tests' small set where there are none).
std::filesystem::path fresh_station_folder(const std::string& prefix, const std::string& test_name);
