// SPDX-License-Identifier: MIT
#pragma once
// The kit of platform/screen.h as the main loop takes it, whichever backend this build links:
// desktop window, saver window or web page.

#include <cstdint>

#include "platform/key_text.h"
#include "platform/screen.h"

namespace swirl {

struct ScreenKit {
    bool openScreen() { return swirl::openScreen(); }
    KeyText pollKey() { return swirl::pollKey(); }
    void pauseMs(int32_t milliseconds) { swirl::pauseMs(milliseconds); }
    void setPaletteEntry(int32_t index, uint32_t colour) { swirl::setPaletteEntry(index, colour); }
    void drawLine(float x1, float y1, float x2, float y2, int32_t colour) { swirl::drawLine(x1, y1, x2, y2, colour); }
};

}  // namespace swirl
