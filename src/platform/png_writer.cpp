/*
 * Turns one-byte palette indices into a 16-colour PNG in memory through libpng's simplified API;
 * the file writer runs that encoder before opening its target, so a failed encode leaves an
 * existing file untouched.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cstring>
#include <fstream>

bool encode_palette_png(int width, int height, std::span<const std::uint8_t> pixels,
                        const std::array<std::uint32_t, 16>& palette, std::string& png) {
    // Widened before multiplying, so that large dimensions cannot overflow int and pass the check.
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    std::uint8_t colormap[16 * 3];
    for (std::size_t i = 0; i < 16; ++i) {
        // Each cast keeps the low byte: 0x12AB34 becomes 0x12, 0xAB, 0x34.
        colormap[i * 3] = static_cast<std::uint8_t>(palette[i] >> 16);
        colormap[i * 3 + 1] = static_cast<std::uint8_t>(palette[i] >> 8);
        colormap[i * 3 + 2] = static_cast<std::uint8_t>(palette[i]);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    // First the size, then the bytes.
    png_alloc_size_t size = 0;
    // A null buffer makes libpng only report the size needed; the row stride is width, one byte
    // per index.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), width, colormap)) {
        png_image_free(&image);
        return false;
    }
    png.assign(size, '\0');
    const int ok =
        png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), width, colormap);
    png_image_free(&image);
    // Trims to the length libpng reports as written.
    png.resize(size);
    return ok != 0;
}

bool write_palette_png(const std::string& path, int width, int height,
                       std::span<const std::uint8_t> pixels,
                       const std::array<std::uint32_t, 16>& palette) {
    // Through the same encoder as every other picture of the screen, so that
    // a screenshot file and the web page's screen are the same bytes.
    std::string png;
    if (!encode_palette_png(width, height, pixels, palette, png)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // Closing flushes first, so a full disk shows in the state tested below, as does a failed
    // open.
    out.close();
    return static_cast<bool>(out);
}
