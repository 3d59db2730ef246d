// SPDX-License-Identifier: MIT
#pragma once
// The window side of a refresh: converts what the shown page says to repaint through the palette
// into the window's surface, scaled by the largest whole factor that fits and centred on black,
// and presents only those rectangles. It allocates nothing once made: it lives on the heap, made
// once at start-up, and is far too big for a stack.

#include <SDL.h>

#include <array>
#if defined(SWIRL_PROBE)
#include <chrono>
#endif
#include <cstdint>

#include "platform/framebuffer.h"
#include "platform/picture_fit.h"
#include "platform/shown_page.h"

namespace swirl {

struct WindowView {
    SDL_Window* window = nullptr;
    PageRows latest{};  // the rows and palette copied under the kit's lock at this refresh
    Palette latestPalette{};
    ShownPage page;                               // what the window shows, and what to repaint
    std::array<uint32_t, kPaletteSize> mapped{};  // latestPalette in the surface's pixel format
    std::array<SDL_Rect, kMostDamageRects> windowRects{};  // the damage, scaled into the surface
    int windowRectCount = 0;
    SDL_Surface* surface = nullptr;
    int surfaceWidth = 0, surfaceHeight = 0;
    PictureFit fit;  // where the picture sits in the surface; reduced in a window smaller than the screen
    bool redrawAll = true;  // a new surface, an exposure or the first picture
};

// What one refresh repainted, in screen pixels, for the benchmarks.
struct RefreshSummary {
    bool noSurface = false;  // SDL could not make the window's surface (out of memory, or a display it cannot draw on)
    int rects = 0;
    int64_t pixels = 0;
#if defined(SWIRL_PROBE)
    std::chrono::steady_clock::time_point presentStarts{};  // conversion done: SDL takes it to the window system
#endif
};

// Repaints the pixels whose colour differs from what the window shows; `changedRows` are the
// rows copied into `latest` at this refresh (the others equal `shown`).
RefreshSummary showChanges(WindowView& view, RowBand changedRows);
// The same in a window smaller than the screen, the whole picture reduced (reduced_view.cpp).
RefreshSummary showReduced(WindowView& view, RowBand changedRows);

// `count` pixels of one colour, as a surface of `bytesPerPixel` (1 to 4) stores them, from `out`
// on; the end of what it wrote.
uint8_t* fillPixels(uint8_t* out, int bytesPerPixel, uint32_t value, int count);

// The steps of showChanges, for the benchmarks' probe (platform/sdl/probe_refresh.cpp) too:
// takes the window's surface as it is now (false when there is none), and after a new one the
// picture's fit in it and a redrawAll; maps the palette into the surface's format; converts the
// page's damage (all of it after a redrawAll) into the surface and presents it.
bool adoptSurface(WindowView& view);
void mapPalette(WindowView& view);
RefreshSummary present(WindowView& view);

}  // namespace swirl
