#pragma once
// Secrets kept on disk: random bytes from the operating system and a file
// only its owner may read.

#include <string>

// n random bytes from the kernel's random source as 2n hexadecimal digits;
// "" when the source cannot be read.
std::string random_hex(std::size_t n);

// Writes text to a new file readable and writable by its owner only (0600).
// False with a reason when the file cannot be made.
bool write_private_file(const std::string& path, const std::string& text, std::string& error);
// Reads a whole file; false with a reason when it cannot be read.
bool read_small_file(const std::string& path, std::string& text, std::string& error);
