// SPDX-License-Identifier: MIT
#pragma once
// The program's icon drawn from the demo's own picture: a square of it resampled to each size,
// its colours stretched along the palette ramp so that the picture's bands of dark red and blue
// still read at menu sizes (averaging whole blocks alone leaves a near-uniform dark square).

#include <cstdint>
#include <vector>

namespace swirl {

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // row by row, three bytes a pixel
};

// The square of the picture that every size of the icon shows: its centre, this many pixels a side.
inline constexpr int kIconSourceSide = 192;

// The icon of size × size pixels: the picture's central kIconSourceSide square, averaged by area
// to smaller sizes and interpolated to larger ones; each pixel's place along the ramp (from its
// darkest red to its blue) is then stretched so that the icon spans the whole ramp, and shown in
// the ramp's colours at twice the demo's brightness. The picture must be at least 192 × 192.
RgbPicture iconOf(const RgbPicture& picture, int size);

}  // namespace swirl
