// SPDX-License-Identifier: MIT
// The window side of a refresh: the damage converted through the palette into the surface, and presented.
#include "platform/sdl/window_view.h"

#include <algorithm>
#include <cstring>
#if defined(SWIRL_PROBE)
#include <chrono>
#endif

namespace swirl {

namespace {

bool adoptSurface(WindowView& view) {
    SDL_Surface* surface = SDL_GetWindowSurface(view.window);
    if (surface == nullptr) return false;
    if (surface == view.surface && surface->w == view.surfaceWidth && surface->h == view.surfaceHeight) return true;
    view.surface = surface;
    view.surfaceWidth = surface->w;
    view.surfaceHeight = surface->h;
    view.scale = std::max(1, std::min(surface->w / kScreenWidth, surface->h / kScreenHeight));
    view.left = std::max(0, (surface->w - kScreenWidth * view.scale) / 2);
    view.top = std::max(0, (surface->h - kScreenHeight * view.scale) / 2);
    view.columns = std::min(kScreenWidth, (surface->w - view.left) / view.scale);
    view.rows = std::min(kScreenHeight, (surface->h - view.top) / view.scale);
    view.scratchRow.assign(static_cast<size_t>(view.columns * view.scale), 0);
    view.windowRects.reserve(kMostDamageRects);
    view.redrawAll = true;
    return true;
}

bool isDirect32(const SDL_Surface* surface) { return surface->format->BytesPerPixel == 4; }

void mapPalette(WindowView& view) {
    static SDL_PixelFormat* const argb = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    const SDL_PixelFormat* format = isDirect32(view.surface) ? view.surface->format : argb;
    for (size_t i = 0; i < kPaletteSize; ++i) {
        const Rgb c = view.latestPalette[i];
        view.mapped[i] = SDL_MapRGB(format, c.red, c.green, c.blue);
    }
}

// Screen pixels x .. x + width - 1 of row y, each as a scale × scale square.
void drawSpan(WindowView& view, int y, int x, int width) {
    SDL_Surface* surface = view.surface;
    const int bytesPerPixel = surface->format->BytesPerPixel;
    auto* first = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(view.top + y * view.scale) * surface->pitch +
                  static_cast<ptrdiff_t>(view.left + x * view.scale) * bytesPerPixel;
    const auto scaledWidth = static_cast<size_t>(width * view.scale);
    uint32_t* out = isDirect32(surface) ? reinterpret_cast<uint32_t*>(first) : view.scratchRow.data();
    const uint8_t* source = view.latest[static_cast<size_t>(y)].data() + x;
    for (int i = 0; i < width; ++i) out = std::fill_n(out, view.scale, view.mapped[source[i]]);
    if (!isDirect32(surface)) {
        SDL_ConvertPixels(static_cast<int>(scaledWidth), 1, SDL_PIXELFORMAT_ARGB8888, view.scratchRow.data(),
                          static_cast<int>(scaledWidth * 4), surface->format->format, first, surface->pitch);
    }
    const size_t bytes = scaledWidth * static_cast<size_t>(bytesPerPixel);
    for (int s = 1; s < view.scale; ++s) std::memcpy(first + s * surface->pitch, first, bytes);
}

// Converts the damage into the surface and presents it: all of the window after a redrawAll.
RefreshSummary present(WindowView& view) {
    RefreshSummary summary;
    const bool all = view.redrawAll;
    view.windowRects.clear();
    if (SDL_MUSTLOCK(view.surface) && SDL_LockSurface(view.surface) != 0) return summary;
    if (all) SDL_FillRect(view.surface, nullptr, SDL_MapRGB(view.surface->format, 0, 0, 0));
    const Damage& damage = view.page.damage;
    for (int i = 0; i < damage.count; ++i) {
        const PixelRect r = damage.rects[static_cast<size_t>(i)];
        // A window smaller than the screen shows its top-left part.
        const int width = std::min<int>(r.width, view.columns - r.left), height = std::min<int>(r.height, view.rows - r.top);
        if (width <= 0 || height <= 0) continue;
        for (int y = r.top; y < r.top + height; ++y) drawSpan(view, y, r.left, width);
        view.windowRects.push_back({view.left + r.left * view.scale, view.top + r.top * view.scale, width * view.scale,
                                    height * view.scale});
        summary.pixels += int64_t{width} * height;
    }
    if (SDL_MUSTLOCK(view.surface)) SDL_UnlockSurface(view.surface);
    summary.rects = static_cast<int>(view.windowRects.size());
#if defined(SWIRL_PROBE)
    summary.presentStarts = std::chrono::steady_clock::now();
#endif
    if (all) {
        SDL_UpdateWindowSurface(view.window);
    } else if (!view.windowRects.empty()) {
        SDL_UpdateWindowSurfaceRects(view.window, view.windowRects.data(), summary.rects);
    }
    view.redrawAll = false;
    return summary;
}

}  // namespace

RefreshSummary showChanges(WindowView& view, RowBand changedRows) {
    if (!adoptSurface(view)) {
        view.redrawAll = true;  // what was copied is shown with everything else once there is a surface
        return {};
    }
    const Repaint repaint = showLatest(view.page, view.latest, view.latestPalette, changedRows, view.redrawAll);
    if (repaint.paletteChanged || repaint.wholeScreen) mapPalette(view);
    return present(view);
}

#if defined(SWIRL_PROBE)
RefreshSummary showBand(WindowView& view, RowBand changedRows, bool paletteChanged) {
    if (!adoptSurface(view)) return {};
    if (paletteChanged || view.redrawAll) mapPalette(view);
    if (view.redrawAll) changedRows = {0, static_cast<int16_t>(kScreenHeight - 1)};
    Damage& damage = view.page.damage;
    damage.count = 0;
    if (!changedRows.empty()) {
        damage.rects[0] = {0, changedRows.top, kScreenWidth, static_cast<int16_t>(changedRows.bottom - changedRows.top + 1)};
        damage.count = 1;
    }
    return present(view);
}

RefreshSummary showOnePixel(WindowView& view) {
    if (!adoptSurface(view)) return {};
    if (view.redrawAll) mapPalette(view);
    view.page.damage.rects[0] = {0, 0, 1, 1};
    view.page.damage.count = 1;
    return present(view);
}
#endif

}  // namespace swirl
