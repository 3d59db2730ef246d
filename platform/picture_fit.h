// SPDX-License-Identifier: MIT
#pragma once
// How the 320 × 200 picture sits in a window of any size, centred on black: enlarged by the
// largest whole factor that fits or, in a window smaller than the picture, reduced by the
// smallest whole factor that shows all of it, each window pixel then the mean colour of the
// screen pixels it stands for.

#include <cstdint>

#include "platform/damage.h"
#include "platform/framebuffer.h"

namespace swirl {

struct PictureFit {
    int enlarge = 1;            // each screen pixel a square of this many window pixels a side
    int reduce = 1;             // each window pixel a square of this many screen pixels a side
    int left = 0, top = 0;      // the picture's top-left corner in the window
    int width = 0, height = 0;  // the picture's size in the window
    friend bool operator==(const PictureFit&, const PictureFit&) = default;
};

// A window of no size at all is taken as 1 × 1.
PictureFit fitPicture(int windowWidth, int windowHeight);

// Row `row` of the picture reduced by `reduce`: for each x, the rounded mean, channel by channel,
// of the colours of screen pixels [x·reduce, (x+1)·reduce) × [row·reduce, (row+1)·reduce), cut at
// the screen's edge. `out` holds ceil(320 / reduce) colours.
void reducedRow(const PageRows& page, const Palette& palette, int reduce, int row, Rgb* out);

}  // namespace swirl
