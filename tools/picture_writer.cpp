// SPDX-License-Identifier: MIT
// The writer of each format, and the one scaling they share.
#include "tools/picture_writer.h"

#include <algorithm>

#include "tools/gif_file.h"
#include "tools/png_file.h"

namespace swirl {

// Gives each format its encoder, and enlarges a screen's palette indices for an encoder to store.
// The caller owns the writer it gets; a value outside the enum gives null.
std::unique_ptr<PictureWriter> makePictureWriter(PictureFormat format, const PictureSettings& settings) {
    switch (format) {
        case PictureFormat::Png: return makePngWriter(settings);
        case PictureFormat::Gif: return makeGifWriter(settings);
    }
    return nullptr;
}

std::vector<uint8_t> scaledPixels(const Framebuffer& frame, int scale) {
    const auto step = static_cast<size_t>(scale);
    const size_t width = static_cast<size_t>(kScreenWidth) * step;
    const auto height = static_cast<size_t>(kScreenHeight);
    std::vector<uint8_t> pixels(width * height * step);
    uint8_t* row = pixels.data();
    for (size_t y = 0; y < height; ++y) {
        const auto& source = frame.pixels[y];
        // The row is widened once, then copied to the step - 1 rows below it. At scale 3, x = 0, 1
        // and 2 read source column 0, and two copies follow.
        for (size_t x = 0; x < width; ++x) row[x] = source[x / step];
        for (size_t copy = 1; copy < step; ++copy) std::copy(row, row + width, row + copy * width);
        row += width * step;
    }
    return pixels;
}

}  // namespace swirl
