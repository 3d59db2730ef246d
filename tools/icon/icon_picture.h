// SPDX-License-Identifier: MIT
#pragma once
// The program's icon cut from the demo's own picture: its centre, shown by whole pixels only
// (each source pixel repeated, or each whole block of them averaged), so it stays crisp.

#include <cstdint>
#include <vector>

namespace swirl {

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // row by row, three bytes a pixel
};

// The hicolor sizes the icon is made in.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// The icon of size × size pixels: 128 and up show the picture's central 128 × 128 at 1:1 or
// doubled; the smaller ones average whole blocks of its central 192 × 192, where the bands
// of colour that read at a glance still show. The picture must be at least 192 × 192.
RgbPicture iconOf(const RgbPicture& picture, int size);

}  // namespace swirl
