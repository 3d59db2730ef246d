// SPDX-License-Identifier: MIT
#pragma once
// What a refresh must repaint: the pixels whose colour differs between the picture last shown
// and the page now, gathered into a few rectangles of whole tiles. Plain code, for every backend.

#include <array>
#include <cstdint>

#include "platform/framebuffer.h"

namespace swirl {

using PageRows = std::array<std::array<uint8_t, kScreenWidth>, kScreenHeight>;
using Palette = std::array<Rgb, kPaletteSize>;

struct PixelRect {
    int16_t left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Tiles of 8 × 4 pixels, chosen by measurement. Over the demo's own refreshes (10 ms apart,
// from step 24 000) of the ~340 pixels that change, 8 × 4 tiles repaint ~4 700 in ~65
// rectangles, 16 × 8 ~9 000 in ~30 and whole rows ~50 000 (BM_FindDamage). In full screen at
// 1920 × 1080 (SWIRL_PROBE_TILES) 16 × 8 and 32 × 16 tiles made the median refresh 1.6 and 3.8
// times longer, and 8 × 2 or 8 × 1 no shorter: scaled pixels cost more than the rectangles.
inline constexpr int kDamageTileWidth = 8;
inline constexpr int kDamageTileHeight = 4;
inline constexpr int kMostDamageRects = (kScreenWidth / 8) * kScreenHeight;  // the smallest tiles allowed, 8 × 1

struct Damage {
    std::array<PixelRect, kMostDamageRects> rects{};
    int count = 0;
    int64_t area() const;
};

struct DamageTiles {
    int width = kDamageTileWidth;    // a multiple of 8 up to the screen's width
    int height = kDamageTileHeight;  // 1 up to the screen's height
};

// Rows outside `changedRows` hold the same indices in both pages, so only they are compared,
// unless the palette differs: then every pixel is judged by the colour it shows. Rectangles
// do not overlap; a tile is in one exactly when it holds a pixel to repaint.
void findDamage(const PageRows& shown, const Palette& shownPalette, const PageRows& latest, const Palette& latestPalette,
                RowBand changedRows, Damage& damage, DamageTiles tiles = {});

// The whole screen as one rectangle, for the first picture, an exposure or a new surface.
void wholeScreenDamage(Damage& damage);

}  // namespace swirl
