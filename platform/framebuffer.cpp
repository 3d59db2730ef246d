// SPDX-License-Identifier: MIT
// The page: a fresh one, and the band of rows changed since the display took them.
#include "platform/framebuffer.h"

#include <algorithm>

#include "platform/palette.h"

namespace swirl {

void markRowsChanged(Framebuffer& frame, int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, kScreenHeight - 1);
    if (top > bottom) return;
    frame.changedRows.top = static_cast<int16_t>(std::min<int>(frame.changedRows.top, top));
    frame.changedRows.bottom = static_cast<int16_t>(std::max<int>(frame.changedRows.bottom, bottom));
}

Framebuffer freshFramebuffer() {
    Framebuffer frame;
    resetFramebuffer(frame);
    return frame;
}

void resetFramebuffer(Framebuffer& frame) {
    for (auto& row : frame.pixels) row.fill(0);
    frame.palette = defaultPalette();
    frame.changedRows = {};
    markRowsChanged(frame, 0, kScreenHeight - 1);
    frame.paletteChanged = true;
}

}  // namespace swirl
