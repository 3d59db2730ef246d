// SPDX-License-Identifier: MIT
#pragma once
// The demo's logic with no window: the same steps drawn into a framebuffer of its own, with
// no pauses and no keys, for tests, benchmarks and offline rendering.

#include <cstdint>

#include "app/main_loop.h"
#include "platform/framebuffer.h"
#include "platform/key_text.h"
#include "platform/line.h"
#include "platform/palette.h"

namespace swirl {

struct HeadlessKit {
    Framebuffer frame = freshFramebuffer();

    bool openScreen() { return true; }
    KeyText pollKey() { return {}; }
    void pauseMs(int32_t) {}
    void setPaletteEntry(int32_t index, uint32_t colour) { setPaletteEntryOn(frame, index, colour); }
    void drawLine(float x1, float y1, float x2, float y2, int32_t colour) { drawLineOn(frame, x1, y1, x2, y2, colour); }
};

struct HeadlessRun {
    MainLoop loop{};
    HeadlessKit kit;
    int64_t stepsDone = 0;
    bool cycleOpen = false;
};

// Start-up as the demo does it, up to the first step head.
void startHeadlessRun(HeadlessRun& run);
// Runs `steps` more steps, starting new cycles (without the pause) as the demo would.
void runHeadlessSteps(HeadlessRun& run, int64_t steps);

}  // namespace swirl
