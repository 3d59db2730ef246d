// SPDX-License-Identifier: MIT
#pragma once
// One 320 × 200 page of 8-bit palette indices, its 256-entry palette and the band of
// rows changed since the display last took them.

#include <array>
#include <cstdint>

namespace swirl {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kPaletteSize = 256;

struct Rgb {
    uint8_t red, green, blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Rows top..bottom inclusive; empty when top > bottom.
struct RowBand {
    int16_t top = kScreenHeight;
    int16_t bottom = -1;
    bool empty() const { return top > bottom; }
};

struct Framebuffer {
    std::array<std::array<uint8_t, kScreenWidth>, kScreenHeight> pixels{};
    std::array<Rgb, kPaletteSize> palette{};
    RowBand changedRows;
    bool paletteChanged = true;
};

void markRowsChanged(Framebuffer& frame, int top, int bottom);

// A cleared page in the default palette, every row marked for the first refresh.
Framebuffer freshFramebuffer();
// The same, made in place: a page is 64 KB, too much to copy through a small stack.
void resetFramebuffer(Framebuffer& frame);

}  // namespace swirl
