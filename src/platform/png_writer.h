#pragma once
// Writes an indexed framebuffer as a palette PNG.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// pixels holds width*height palette indices (0..15); palette entries are
// 0xRRGGBB. Returns false when the file could not be written.
// The same picture as the bytes of a PNG file; false when it cannot be made.
bool encode_palette_png(int width, int height, std::span<const std::uint8_t> pixels,
                        const std::array<std::uint32_t, 16>& palette, std::string& png);
bool write_palette_png(const std::string& path, int width, int height,
                       std::span<const std::uint8_t> pixels,
                       const std::array<std::uint32_t, 16>& palette);
