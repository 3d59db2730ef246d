// SPDX-License-Identifier: MIT
// The picture in a window smaller than the screen (a settings dialog's preview): all of it, each
// window pixel the mean colour of the screen pixels it stands for, never cropped.
#include <SDL.h>

#include <algorithm>
#include <array>

#include "platform/shown_page.h"
#include "platform/sdl/window_view.h"

namespace swirl {

RefreshSummary showReduced(WindowView& view, RowBand changedRows) {
    RefreshSummary summary;
    const PictureFit& fit = view.fit;
    // What the window shows is kept as everywhere else; the reduced rows are drawn from latest.
    const Repaint repaint = showLatest(view.page, view.latest, view.latestPalette, changedRows, view.redrawAll);
    const bool all = repaint.wholeScreen || repaint.paletteChanged;
    if (!all && changedRows.empty()) return summary;
    // The rows of the window that the changed rows of the screen fall in.
    const int first = all ? 0 : changedRows.top / fit.reduce;
    const int last = all ? fit.height - 1 : std::min(changedRows.bottom / fit.reduce, fit.height - 1);
    SDL_Surface* surface = view.surface;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return summary;
    if (view.redrawAll) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const int bytesPerPixel = surface->format->BytesPerPixel;
    std::array<Rgb, kScreenWidth> colours{};
    for (int row = first; row <= last; ++row) {
        reducedRow(view.latest, view.latestPalette, fit.reduce, row, colours.data());
        auto* out = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(fit.top + row) * surface->pitch +
                    static_cast<ptrdiff_t>(fit.left) * bytesPerPixel;
        for (int x = 0; x < fit.width; ++x) {
            const Rgb c = colours[static_cast<size_t>(x)];
            out = fillPixels(out, bytesPerPixel, SDL_MapRGB(surface->format, c.red, c.green, c.blue), 1);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (view.redrawAll) {
        SDL_UpdateWindowSurface(view.window);
    } else {
        const SDL_Rect rows{fit.left, fit.top + first, fit.width, last - first + 1};
        SDL_UpdateWindowSurfaceRects(view.window, &rows, 1);
    }
    summary.rects = 1;
    summary.pixels = int64_t{fit.width} * (last - first + 1);
    view.redrawAll = false;
    return summary;
}

}  // namespace swirl
