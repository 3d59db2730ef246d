// SPDX-License-Identifier: MIT
#pragma once
// What a screen last showed, and what a refresh must repaint to show the page now. Plain code:
// each backend keeps one and paints the rectangles it names.

#include "platform/damage.h"
#include "platform/framebuffer.h"

namespace swirl {

struct ShownPage {
    PageRows rows{};  // what the screen shows, as page indices
    Palette palette{};
    Damage damage;      // what the last refresh must repaint
    DamageTiles tiles;  // the benchmarks try others
};

struct Repaint {
    bool wholeScreen = false;     // damage is the whole screen
    bool paletteChanged = false;  // the palette differs from the one shown
};

// Finds what to repaint so that the screen shows `latest` and takes `latest` as shown. Rows
// outside `changedRows` must hold the indices shown. `wholeScreen` when the screen shows none of
// it (the first picture, a new surface, an exposure): then all of it is repainted.
Repaint showLatest(ShownPage& shown, const PageRows& latest, const Palette& latestPalette, RowBand changedRows,
                   bool wholeScreen);

}  // namespace swirl
