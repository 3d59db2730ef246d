// SPDX-License-Identifier: MIT
#pragma once
// The window side of a refresh: converts a copy of the page through the palette into the
// window's surface, scaled by the largest whole factor that fits and centred on black.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"

namespace swirl {

struct WindowView {
    SDL_Window* window = nullptr;
    std::array<std::array<uint8_t, kScreenWidth>, kScreenHeight> pixels{};  // the window thread's copy
    std::array<Rgb, kPaletteSize> palette{};
    std::array<uint32_t, kPaletteSize> mapped{};  // palette in the surface's pixel format
    std::vector<uint32_t> scratchRow;             // for surfaces that are not 32-bit
    SDL_Surface* surface = nullptr;
    int surfaceWidth = 0, surfaceHeight = 0;
    int scale = 1, left = 0, top = 0, columns = 0, rows = 0;
    bool redrawAll = true;
};

// Draws the rows of `band` (all rows after a change of surface) and shows them.
void showRows(WindowView& view, RowBand band, bool paletteChanged);

}  // namespace swirl
