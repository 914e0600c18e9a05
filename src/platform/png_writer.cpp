/*
 * Checks the framebuffer's size, repacks the palette as RGB bytes and has libpng's simplified API
 * write the file.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cstring>

bool write_palette_png(const std::string& path, int width, int height,
                       std::span<const std::uint8_t> pixels,
                       const std::array<std::uint32_t, 16>& palette) {
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return false;
    std::uint8_t colormap[16 * 3];
    for (std::size_t i = 0; i < 16; ++i) {
        // 0x12AB34 becomes the bytes 12, AB, 34; the casts drop the higher bits.
        colormap[i * 3] = static_cast<std::uint8_t>(palette[i] >> 16);
        colormap[i * 3 + 1] = static_cast<std::uint8_t>(palette[i] >> 8);
        colormap[i * 3 + 2] = static_cast<std::uint8_t>(palette[i]);
    }
    png_image image;
    // libpng wants the opaque pointer null before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    // The row stride is width, since an index takes one byte.
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), width, colormap);
    png_image_free(&image);
    return ok != 0;
}
