#pragma once
// Small helpers for the tests that run programs and read what they wrote.

#include <filesystem>
#include <string>

// The whole file as it is on disk; empty when it is missing.
std::string slurp(const std::filesystem::path& file);
// How many times `what` stands in `text`, overlapping ones too.
int count_of(const std::string& text, const std::string& what);
