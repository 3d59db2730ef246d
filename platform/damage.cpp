// SPDX-License-Identifier: MIT
// Finds the tiles whose colours changed and joins them into rectangles, row by row of tiles.
#include "platform/damage.h"

#include <algorithm>
#include <cstring>

namespace swirl {

namespace {

constexpr int kMostTileColumns = kScreenWidth / 8;
constexpr int kMostTiles = kMostTileColumns * kScreenHeight;

struct Run {
    int16_t left, width;
    int rect;  // index of the rectangle this run ends, for the tile row below to extend
};

// Whether a segment of one row shows any pixel in another colour; entryChanged tells, for an
// index that stayed, whether its palette entry did not.
bool colourChanged(const uint8_t* shown, const uint8_t* latest, int length, const Palette& shownPalette,
                   const Palette& latestPalette, const std::array<bool, kPaletteSize>& entryChanged) {
    for (int x = 0; x < length; ++x) {
        const uint8_t before = shown[x], now = latest[x];
        if (before == now ? entryChanged[before] : shownPalette[before] != latestPalette[now]) return true;
    }
    return false;
}

}  // namespace

int64_t Damage::area() const {
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) sum += int64_t{rects[static_cast<size_t>(i)].width} * rects[static_cast<size_t>(i)].height;
    return sum;
}

void findDamage(const PageRows& shown, const Palette& shownPalette, const PageRows& latest, const Palette& latestPalette,
                RowBand changedRows, Damage& damage, DamageTiles tiles) {
    damage.count = 0;
    const int tileWidth = std::clamp(tiles.width / 8 * 8, 8, kScreenWidth);
    const int tileHeight = std::clamp(tiles.height, 1, kScreenHeight);
    const int columns = (kScreenWidth + tileWidth - 1) / tileWidth;
    const int tileRows = (kScreenHeight + tileHeight - 1) / tileHeight;

    const bool paletteDiffers = shownPalette != latestPalette;
    std::array<bool, kPaletteSize> entryChanged{};
    if (paletteDiffers)
        for (size_t i = 0; i < kPaletteSize; ++i) entryChanged[i] = shownPalette[i] != latestPalette[i];
    // Unchanged indices in an unchanged palette show the same colours: only the band can differ.
    const int top = paletteDiffers ? 0 : std::max<int>(changedRows.top, 0);
    const int bottom = paletteDiffers ? kScreenHeight - 1 : std::min<int>(changedRows.bottom, kScreenHeight - 1);

    std::array<bool, kMostTiles> dirty;
    std::fill_n(dirty.begin(), columns * tileRows, false);
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* before = shown[static_cast<size_t>(y)].data();
        const uint8_t* now = latest[static_cast<size_t>(y)].data();
        bool* row = &dirty[static_cast<size_t>(y / tileHeight * columns)];
        if (paletteDiffers) {
            for (int tx = 0; tx < columns; ++tx) {
                const int x = tx * tileWidth;
                row[tx] = row[tx] || colourChanged(before + x, now + x, std::min(tileWidth, kScreenWidth - x), shownPalette,
                                                   latestPalette, entryChanged);
            }
            continue;
        }
        // Eight pixels at a time: nearly all of them are unchanged. A changed index may still
        // show the same colour (the ramp gives entries k and 63 - k one colour).
        for (int x = 0; x < kScreenWidth; x += 8) {
            uint64_t a, b;
            std::memcpy(&a, before + x, 8);
            std::memcpy(&b, now + x, 8);
            if (a == b || row[x / tileWidth]) continue;
            row[x / tileWidth] = colourChanged(before + x, now + x, 8, shownPalette, latestPalette, entryChanged);
        }
    }

    // Runs of dirty tiles along each tile row; a run with the same columns as one just above
    // extends that rectangle downwards instead of starting one.
    std::array<Run, kMostTileColumns> above{}, here{};
    int aboveCount = 0;
    for (int ty = 0; ty < tileRows; ++ty) {
        const bool* row = &dirty[static_cast<size_t>(ty * columns)];
        const int16_t y = static_cast<int16_t>(ty * tileHeight);
        const int16_t height = static_cast<int16_t>(std::min(tileHeight, kScreenHeight - y));
        int hereCount = 0, a = 0;
        for (int tx = 0; tx < columns;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            const int first = tx;
            while (tx < columns && row[tx]) ++tx;
            const auto left = static_cast<int16_t>(first * tileWidth);
            const auto width = static_cast<int16_t>(std::min(tx * tileWidth, kScreenWidth) - left);
            while (a < aboveCount && above[static_cast<size_t>(a)].left < left) ++a;
            int rect;
            if (a < aboveCount && above[static_cast<size_t>(a)].left == left && above[static_cast<size_t>(a)].width == width) {
                rect = above[static_cast<size_t>(a)].rect;
                damage.rects[static_cast<size_t>(rect)].height = static_cast<int16_t>(damage.rects[static_cast<size_t>(rect)].height + height);
            } else {
                rect = damage.count++;
                damage.rects[static_cast<size_t>(rect)] = {left, y, width, height};
            }
            here[static_cast<size_t>(hereCount++)] = {left, width, rect};
        }
        above = here;
        aboveCount = hereCount;
    }
}

void wholeScreenDamage(Damage& damage) {
    damage.rects[0] = {0, 0, kScreenWidth, kScreenHeight};
    damage.count = 1;
}

}  // namespace swirl
