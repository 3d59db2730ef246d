// SPDX-License-Identifier: MIT
// The window side of a refresh: the damage converted through the palette into the surface, and presented.
#include "platform/sdl/window_view.h"

#include <algorithm>
#include <cstring>
#if defined(SWIRL_PROBE)
#include <chrono>
#endif

namespace swirl {

// Turns palette-indexed rows into surface pixels and hands the changed part of the window to SDL.
// Each entry point first adopts the current surface, since that fixes the scale, the offsets and
// redrawAll, which the later steps read. The damage is then settled, the palette is mapped again
// if needed, and present draws the damage span by span through fillPixels. All of this state lives
// in the WindowView, so mapped and page.damage must be up to date before present runs.
uint8_t* fillPixels(uint8_t* out, int bytesPerPixel, uint32_t value, int count) {
    switch (bytesPerPixel) {
        case 4: return reinterpret_cast<uint8_t*>(std::fill_n(reinterpret_cast<uint32_t*>(out), count, value));
        case 2: return reinterpret_cast<uint8_t*>(std::fill_n(reinterpret_cast<uint16_t*>(out), count, static_cast<uint16_t>(value)));
        case 3: {
            // SDL's own order for three-byte pixels: the value's bytes as the machine stores them.
            uint8_t bytes[4];
            std::memcpy(bytes, &value, 4);
            // The unused high byte comes first in memory on a big-endian machine and last on a
            // little-endian one. 0x00112233 is stored there as 00 11 22 33, so copying starts at
            // 1; here as 33 22 11 00, so it starts at 0.
            const int first = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
            for (int i = 0; i < count; ++i, out += 3) std::memcpy(out, bytes + first, 3);
            return out;
        }
        default: return std::fill_n(out, count, static_cast<uint8_t>(value));
    }
}

bool adoptSurface(WindowView& view) {
    SDL_Surface* surface = SDL_GetWindowSurface(view.window);
    if (surface == nullptr) return false;
    if (surface == view.surface && surface->w == view.surfaceWidth && surface->h == view.surfaceHeight) return true;
    view.surface = surface;
    view.surfaceWidth = surface->w;
    view.surfaceHeight = surface->h;
    view.fit = fitPicture(surface->w, surface->h);
    view.redrawAll = true;
    return true;
}

// Each colour as the surface stores it, whatever its format (16, 24, 32 or 30 bits to a pixel).
void mapPalette(WindowView& view) {
    for (size_t i = 0; i < kPaletteSize; ++i) {
        const Rgb c = view.latestPalette[i];
        view.mapped[i] = SDL_MapRGB(view.surface->format, c.red, c.green, c.blue);
    }
}

namespace {

// Screen pixels x .. x + width - 1 of row y, each as an enlarge × enlarge square.
void drawSpan(WindowView& view, int y, int x, int width) {
    SDL_Surface* surface = view.surface;
    const int scale = view.fit.enlarge;
    const int bytesPerPixel = surface->format->BytesPerPixel;
    auto* first = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(view.fit.top + y * scale) * surface->pitch +
                  static_cast<ptrdiff_t>(view.fit.left + x * scale) * bytesPerPixel;
    const auto scaledWidth = static_cast<size_t>(width * scale);
    uint8_t* out = first;
    const uint8_t* source = view.latest[static_cast<size_t>(y)].data() + x;
    for (int i = 0; i < width; ++i) out = fillPixels(out, bytesPerPixel, view.mapped[source[i]], scale);
    const size_t bytes = scaledWidth * static_cast<size_t>(bytesPerPixel);
    for (int s = 1; s < scale; ++s) std::memcpy(first + s * surface->pitch, first, bytes);
}

}  // namespace

RefreshSummary present(WindowView& view) {
    RefreshSummary summary;
    const bool all = view.redrawAll;
    view.windowRectCount = 0;
    if (SDL_MUSTLOCK(view.surface) && SDL_LockSurface(view.surface) != 0) return summary;
    if (all) SDL_FillRect(view.surface, nullptr, SDL_MapRGB(view.surface->format, 0, 0, 0));
    const Damage& damage = view.page.damage;
    for (int i = 0; i < damage.count; ++i) {
        // Whole: a window smaller than the screen shows the picture reduced instead (showReduced).
        const PixelRect r = damage.rects[static_cast<size_t>(i)];
        const int width = r.width, height = r.height, scale = view.fit.enlarge;
        if (width <= 0 || height <= 0) continue;
        for (int y = r.top; y < r.top + height; ++y) drawSpan(view, y, r.left, width);
        view.windowRects[static_cast<size_t>(view.windowRectCount++)] = {view.fit.left + r.left * scale, view.fit.top + r.top * scale,
                                                                        width * scale, height * scale};
        summary.pixels += int64_t{width} * height;
    }
    if (SDL_MUSTLOCK(view.surface)) SDL_UnlockSurface(view.surface);
    summary.rects = view.windowRectCount;
#if defined(SWIRL_PROBE)
    summary.presentStarts = std::chrono::steady_clock::now();
#endif
    if (all) {
        SDL_UpdateWindowSurface(view.window);
    } else if (view.windowRectCount > 0) {
        SDL_UpdateWindowSurfaceRects(view.window, view.windowRects.data(), summary.rects);
    }
    view.redrawAll = false;
    return summary;
}

RefreshSummary showChanges(WindowView& view, RowBand changedRows) {
    if (!adoptSurface(view)) {
        view.redrawAll = true;  // what was copied is shown with everything else once there is a surface
        return {.noSurface = true};
    }
    if (view.fit.reduce > 1) return showReduced(view, changedRows);
    const Repaint repaint = showLatest(view.page, view.latest, view.latestPalette, changedRows, view.redrawAll);
    if (repaint.paletteChanged || repaint.wholeScreen) mapPalette(view);
    return present(view);
}

}  // namespace swirl
