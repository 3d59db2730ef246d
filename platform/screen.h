// SPDX-License-Identifier: MIT
#pragma once
// The framebuffer graphics kit: one 320 × 200 page of palette indices shown in a window
// that a thread of the kit's own keeps up to date. Safe to call from the demo's thread.
// platform/desktop/ implements it on the desktop, with a window backend chosen at run time
// (platform/sdl/) and the operating system's layer (platform/os/posix/ or platform/os/windows/);
// platform/web/ in a web page.

#include <cstdint>

#include "platform/key_text.h"

namespace swirl {

// Opens the screen in a window (full screen if no window can be made) and arranges for
// closeScreen to run as the program ends. False, with one line on stderr, if it cannot.
bool openScreen();
// Stops the window thread, removes the window and restores the display. Idempotent.
void closeScreen();
// The oldest pending key, or empty text when none waits (or no screen is open). Never waits.
KeyText pollKey();
// Suspends the calling thread for that many milliseconds, precisely.
void pauseMs(int32_t milliseconds);
// Entry `index` takes the packed colour (three 6-bit intensities); every row redraws.
void setPaletteEntry(int32_t index, uint32_t packedColour);
// A clipped solid line from (x1, y1) to (x2, y2), both ends included, in that colour index.
void drawLine(float x1, float y1, float x2, float y2, int32_t colour);

}  // namespace swirl
