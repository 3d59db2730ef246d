// SPDX-License-Identifier: MIT
// Palette entries set as the display shows them, and the default palette a fresh page starts in.
#include "platform/palette.h"

#include <cstddef>

namespace swirl {

void setPaletteEntryOn(Framebuffer& frame, int32_t index, uint32_t packedColour) {
    if (index < 0 || index >= kPaletteSize) return;
    frame.palette[static_cast<size_t>(index)] = displayColour(packedColour);
    frame.paletteChanged = true;
    markRowsChanged(frame, 0, kScreenHeight - 1);
}

namespace {

Rgb six(uint32_t r, uint32_t g, uint32_t b) { return displayColour(r | g << 8 | b << 16); }

// 24 hues around the colour wheel from blue, with the five component levels of one ring.
void addHueRing(std::array<Rgb, kPaletteSize>& palette, size_t& next, const std::array<uint32_t, 5>& a) {
    for (int h = 0; h < 24; ++h) {
        const int part = h / 4;
        const int i = h % 4;
        uint32_t r = 0, g = 0, b = 0;
        switch (part) {
            case 0: r = a[static_cast<size_t>(i)], g = a[0], b = a[4]; break;      // blue to magenta
            case 1: r = a[4], g = a[0], b = a[static_cast<size_t>(4 - i)]; break;  // magenta to red
            case 2: r = a[4], g = a[static_cast<size_t>(i)], b = a[0]; break;      // red to yellow
            case 3: r = a[static_cast<size_t>(4 - i)], g = a[4], b = a[0]; break;  // yellow to green
            case 4: r = a[0], g = a[4], b = a[static_cast<size_t>(i)]; break;      // green to cyan
            default: r = a[0], g = a[static_cast<size_t>(4 - i)], b = a[4]; break; // cyan to blue
        }
        palette[next++] = six(r, g, b);
    }
}

std::array<Rgb, kPaletteSize> makeDefaultPalette() {
    std::array<Rgb, kPaletteSize> palette{};
    const uint32_t text[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
                                  {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                  {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    size_t next = 0;
    for (const auto& c : text) palette[next++] = six(c[0], c[1], c[2]);
    for (const uint32_t grey : {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63})
        palette[next++] = six(grey, grey, grey);
    const std::array<uint32_t, 5> rings[9] = {{0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                              {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                              {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    for (const auto& ring : rings) addHueRing(palette, next, ring);
    return palette;  // the last 8 stay black
}

}  // namespace

const std::array<Rgb, kPaletteSize>& defaultPalette() {
    static const std::array<Rgb, kPaletteSize> palette = makeDefaultPalette();
    return palette;
}

}  // namespace swirl
