// SPDX-License-Identifier: MIT
// The icon cut from the centre of the demo's picture by whole pixels.
#include "tools/icon/icon_picture.h"

#include <cstddef>

namespace swirl {

namespace {

// The centre `side` × `side` of the picture, each `block` × `block` of it averaged into one
// pixel and each result repeated `repeat` times in both directions.
RgbPicture centreByWholePixels(const RgbPicture& picture, int side, int block, int repeat) {
    const int left = (picture.width - side) / 2, top = (picture.height - side) / 2;
    const int size = side / block * repeat;
    RgbPicture icon{size, size, std::vector<uint8_t>(static_cast<size_t>(size * size * 3))};
    const int area = block * block;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int sourceX = left + x / repeat * block, sourceY = top + y / repeat * block;
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int dy = 0; dy < block; ++dy) {
                    for (int dx = 0; dx < block; ++dx) {
                        sum += picture.rgb[static_cast<size_t>(((sourceY + dy) * picture.width + sourceX + dx) * 3 + channel)];
                    }
                }
                icon.rgb[static_cast<size_t>((y * size + x) * 3 + channel)] = static_cast<uint8_t>((sum + area / 2) / area);
            }
        }
    }
    return icon;
}

}  // namespace

RgbPicture iconOf(const RgbPicture& picture, int size) {
    if (size >= 128) return centreByWholePixels(picture, 128, 1, size / 128);
    return centreByWholePixels(picture, 192, 192 / size, 1);
}

}  // namespace swirl
