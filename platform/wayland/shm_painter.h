// SPDX-License-Identifier: MIT
#pragma once
// Paints the page into an XRGB8888 buffer of device pixels as a layout places it: each changed
// rectangle of screen pixels scaled by nearest neighbours, the unused byte 0xFF. Plain code.

#include <array>
#include <cstdint>

#include "platform/damage.h"
#include "platform/wayland/picture_layout.h"

namespace swirl {

using XrgbPalette = std::array<uint32_t, kPaletteSize>;

XrgbPalette xrgbColours(const Palette& palette);

struct XrgbBuffer {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;  // stride is the width
};

// The whole buffer black, then the whole picture: for a new buffer or a new layout.
void paintAll(XrgbBuffer buffer, const PictureLayout& layout, const PageRows& page, const XrgbPalette& colours);
// The rectangles of screen pixels, each into the device pixels it covers; gives those device
// rectangles back in `covered` (as many as in `damage`), for wl_surface.damage_buffer.
void paintDamage(XrgbBuffer buffer, const PictureLayout& layout, const PageRows& page, const XrgbPalette& colours,
                 const Damage& damage, Damage& covered);

}  // namespace swirl
