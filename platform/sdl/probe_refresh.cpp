// SPDX-License-Identifier: MIT
// The probe build's ways to refresh the window, timed: the demo's own and those it is measured
// against, which exist only here.
#include "platform/sdl/probe_refresh.h"

#ifdef SWIRL_PROBE

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/desktop/probe.h"

namespace swirl {

namespace {

using Clock = std::chrono::steady_clock;

std::pair<int, int> tilesAsked() {
    static const std::pair<int, int> asked = [] {
        const char* value = std::getenv("SWIRL_PROBE_TILES");
        int width = 0, height = 0;
        if (value == nullptr || std::sscanf(value, "%dx%d", &width, &height) != 2) return std::pair{0, 0};
        return std::pair{width, height};
    }();
    return asked;
}

enum class RefreshWay { damage, band, onePixel, nothing };

RefreshWay refreshWay() {
    static const RefreshWay way = [] {
        const char* value = std::getenv("SWIRL_PROBE_REFRESH");
        const std::string_view asked = value != nullptr ? value : "damage";
        return asked == "band" ? RefreshWay::band : asked == "one-pixel" ? RefreshWay::onePixel
             : asked == "nothing" ? RefreshWay::nothing : RefreshWay::damage;
    }();
    return way;
}

// The way refreshes went before damage was tracked: every row of the band converted and
// presented whole, and the whole screen after a palette change.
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

// The least a refresh can present: one pixel.
RefreshSummary showOnePixel(WindowView& view) {
    if (!adoptSurface(view)) return {};
    if (view.redrawAll) mapPalette(view);
    view.page.damage.rects[0] = {0, 0, 1, 1};
    view.page.damage.count = 1;
    return present(view);
}

}  // namespace

RefreshSummary probeRefresh(WindowView& view, RowBand changedRows, bool paletteChanged) {
    const auto [tileWidth, tileHeight] = tilesAsked();
    if (tileWidth > 0) view.page.tiles = {tileWidth, tileHeight};
    const auto start = Clock::now();
    RefreshSummary shown;
    switch (refreshWay()) {
        case RefreshWay::damage: shown = showChanges(view, changedRows); break;
        case RefreshWay::band: shown = showBand(view, changedRows, paletteChanged); break;
        case RefreshWay::onePixel: shown = showOnePixel(view); break;
        case RefreshWay::nothing: break;
    }
    const auto end = Clock::now();
    const auto converting = shown.presentStarts > start ? shown.presentStarts - start : end - start;
    const bool fullScreen = (SDL_GetWindowFlags(view.window) & SDL_WINDOW_FULLSCREEN) != 0;
    probe::refreshed(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count(),
                     std::chrono::duration_cast<std::chrono::nanoseconds>(converting).count(), fullScreen, shown.pixels);
    return shown;
}

}  // namespace swirl

#endif
