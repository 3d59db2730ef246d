// SPDX-License-Identifier: MIT
// What a refresh repaints: the whole screen, or the damage between what it shows and the page.
#include "platform/shown_page.h"

#include <algorithm>

namespace swirl {

Repaint showLatest(ShownPage& shown, const PageRows& latest, const Palette& latestPalette, RowBand changedRows,
                   bool wholeScreen) {
    const Repaint repaint{wholeScreen, latestPalette != shown.palette};
    if (wholeScreen) {
        wholeScreenDamage(shown.damage);
        shown.rows = latest;
    } else {
        findDamage(shown.rows, shown.palette, latest, latestPalette, changedRows, shown.damage, shown.tiles);
        for (int y = std::max<int>(changedRows.top, 0); y <= std::min<int>(changedRows.bottom, kScreenHeight - 1); ++y)
            shown.rows[static_cast<size_t>(y)] = latest[static_cast<size_t>(y)];
    }
    shown.palette = latestPalette;
    return repaint;
}

}  // namespace swirl
