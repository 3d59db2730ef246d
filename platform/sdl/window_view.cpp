// SPDX-License-Identifier: MIT
#include "platform/sdl/window_view.h"

#include <algorithm>
#include <cstring>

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
    view.redrawAll = true;
    return true;
}

bool isDirect32(const SDL_Surface* surface) { return surface->format->BytesPerPixel == 4; }

void mapPalette(WindowView& view) {
    static SDL_PixelFormat* const argb = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    const SDL_PixelFormat* format = isDirect32(view.surface) ? view.surface->format : argb;
    for (size_t i = 0; i < kPaletteSize; ++i) {
        const Rgb c = view.palette[i];
        view.mapped[i] = SDL_MapRGB(format, c.red, c.green, c.blue);
    }
}

void drawRow(WindowView& view, int y) {
    SDL_Surface* surface = view.surface;
    auto* first = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(view.top + y * view.scale) * surface->pitch;
    const size_t width = static_cast<size_t>(view.columns * view.scale);
    uint32_t* out = isDirect32(surface) ? reinterpret_cast<uint32_t*>(first) + view.left : view.scratchRow.data();
    const auto& source = view.pixels[static_cast<size_t>(y)];
    for (int x = 0; x < view.columns; ++x) {
        const uint32_t colour = view.mapped[source[static_cast<size_t>(x)]];
        for (int s = 0; s < view.scale; ++s) *out++ = colour;
    }
    if (!isDirect32(surface)) {
        SDL_ConvertPixels(static_cast<int>(width), 1, SDL_PIXELFORMAT_ARGB8888, view.scratchRow.data(),
                          static_cast<int>(width * 4), surface->format->format,
                          first + view.left * surface->format->BytesPerPixel, surface->pitch);
    }
    const size_t bytes = width * surface->format->BytesPerPixel;
    uint8_t* drawn = first + view.left * surface->format->BytesPerPixel;
    for (int s = 1; s < view.scale; ++s) std::memcpy(drawn + s * surface->pitch, drawn, bytes);
}

}  // namespace

void showRows(WindowView& view, RowBand band, bool paletteChanged) {
    if (!adoptSurface(view)) return;
    if (paletteChanged || view.redrawAll) mapPalette(view);
    const bool all = view.redrawAll;
    if (all) band = {0, static_cast<int16_t>(kScreenHeight - 1)};
    band.bottom = static_cast<int16_t>(std::min<int>(band.bottom, view.rows - 1));
    if (band.empty()) return;
    if (SDL_MUSTLOCK(view.surface) && SDL_LockSurface(view.surface) != 0) return;
    if (all) SDL_FillRect(view.surface, nullptr, SDL_MapRGB(view.surface->format, 0, 0, 0));
    for (int y = band.top; y <= band.bottom; ++y) drawRow(view, y);
    if (SDL_MUSTLOCK(view.surface)) SDL_UnlockSurface(view.surface);
    if (all) {
        SDL_UpdateWindowSurface(view.window);
    } else {
        const SDL_Rect changed{view.left, view.top + band.top * view.scale, view.columns * view.scale,
                               (band.bottom - band.top + 1) * view.scale};
        SDL_UpdateWindowSurfaceRects(view.window, &changed, 1);
    }
    view.redrawAll = false;
}

}  // namespace swirl
