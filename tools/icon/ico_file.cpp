// SPDX-License-Identifier: MIT
// The .ico container: a directory of images, each a bottom-up 32-bit DIB with its mask, or a PNG.
#include "tools/icon/ico_file.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

namespace swirl {

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low `bytes` bytes of value, least significant first, whatever the byte order of the
// machine running the tool: 40 in 4 bytes becomes 28 00 00 00. `bytes` may be at most 4, as a
// wider shift of a 32-bit value is undefined.
void putLittle(Bytes& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// BITMAPINFOHEADER, the colour rows bottom-up as BGRA, then the AND mask (all shown: zeros),
// each of its rows padded to 32 bits. The header's height counts both, as icons want it.
Bytes bitmapOf(const RgbPicture& icon) {
    const int side = icon.width;
    // One bit a pixel, rounded up to whole 32-bit words: a side of 48 gives 79 / 32 = 2 words, so
    // 8 bytes a row.
    const int maskRow = (side + 31) / 32 * 4;
    Bytes out;
    putLittle(out, 40, 4);
    putLittle(out, static_cast<uint32_t>(side), 4);
    putLittle(out, static_cast<uint32_t>(2 * side), 4);
    putLittle(out, 1, 2);   // planes
    putLittle(out, 32, 2);  // bits a pixel
    putLittle(out, 0, 4);   // BI_RGB
    // Colour and mask bytes together, without the header: a side of 16 gives 1024 + 64 = 1088.
    putLittle(out, static_cast<uint32_t>(side * side * 4 + maskRow * side), 4);
    // Resolution and colour counts, left at zero; these 16 bytes bring the header to the 40 it
    // declares.
    for (int i = 0; i < 4; ++i) putLittle(out, 0, 4);
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            const uint8_t* rgb = &icon.rgb[(static_cast<size_t>(y) * side + x) * 3];
            // The source has no alpha, so every pixel is written opaque. At four bytes a pixel the
            // colour rows need no padding.
            out.insert(out.end(), {rgb[2], rgb[1], rgb[0], 0xff});
        }
    }
    out.insert(out.end(), static_cast<size_t>(maskRow * side), 0);
    return out;
}

// Encodes in two passes: the call without a buffer only works out the size, the second fills the
// buffer resized to it.
bool pngOf(const RgbPicture& icon, Bytes& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(icon.width);
    image.height = static_cast<png_uint_32>(icon.height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, icon.rgb.data(), 0, nullptr) == 0) return false;
    out.resize(size);
    return png_image_write_to_memory(&image, out.data(), &size, 0, icon.rgb.data(), 0, nullptr) != 0;
}

}  // namespace

// Everything is assembled in memory before the path is opened, so a refused size or a failed PNG
// leaves a file already there untouched.
bool writeIcoFile(const std::string& path, const std::vector<RgbPicture>& icons) {
    std::vector<Bytes> images;
    for (const RgbPicture& icon : icons) {
        // A directory entry has one byte for each side, hence the limit of 256; bitmapOf takes the
        // width for both sides, hence the square.
        if (icon.width != icon.height || icon.width < 1 || icon.width > 256) {
            std::fprintf(stderr, "swirl-icon: an icon of %d x %d cannot go in %s\n", icon.width, icon.height, path.c_str());
            return false;
        }
        Bytes image;
        if (icon.width < 256) {
            image = bitmapOf(icon);
        } else if (!pngOf(icon, image)) {
            std::fprintf(stderr, "swirl-icon: cannot make the %d-pixel PNG for %s\n", icon.width, path.c_str());
            return false;
        }
        images.push_back(std::move(image));
    }
    Bytes out;
    putLittle(out, 0, 2);  // reserved
    putLittle(out, 1, 2);  // an icon, not a cursor
    putLittle(out, static_cast<uint32_t>(images.size()), 2);
    // Offsets count from the start of the file, past the 6-byte header and 16 bytes an entry: with
    // three images the first begins at 54.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int side = icons[i].width;
        out.push_back(static_cast<uint8_t>(side == 256 ? 0 : side));  // 0 stands for 256
        out.push_back(static_cast<uint8_t>(side == 256 ? 0 : side));
        out.push_back(0);      // no palette
        out.push_back(0);      // reserved
        putLittle(out, 1, 2);  // planes
        putLittle(out, 32, 2);
        putLittle(out, static_cast<uint32_t>(images[i].size()), 4);
        putLittle(out, offset, 4);
        offset += static_cast<uint32_t>(images[i].size());
    }
    // Same order as the directory entries, since their offsets assume the images follow one
    // another without gaps.
    for (const Bytes& image : images) out.insert(out.end(), image.begin(), image.end());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Closing flushes what is still buffered, so the one test below catches a failed open, write
    // or flush.
    file.close();
    if (!file) {
        std::fprintf(stderr, "swirl-icon: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace swirl
