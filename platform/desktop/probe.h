// SPDX-License-Identifier: MIT
#pragma once
// Timing hooks for the whole-program benchmark. They exist only in the probe build of the
// demo (SWIRL_PROBE); in the shipped demo they are empty and it writes nothing.

#include <cstdint>

#include "platform/framebuffer.h"
#include "platform/sdl/window_view.h"

namespace swirl::probe {

#ifdef SWIRL_PROBE
void pauseBegins();
void pauseEnds();
void paletteEntrySet();
void windowShown();
// The window's refresh, timed: how long it took, how much of that went on finding and converting
// what to repaint, and how many pixels it repainted. It goes the way SWIRL_PROBE_REFRESH says:
// "damage" (the demo's way, the default), "band" (as before damage was tracked), and two floors:
// "one-pixel" presents one pixel each time, "nothing" copies the rows and presents nothing;
// with damage tiles of SWIRL_PROBE_TILES=WxH when given.
RefreshSummary refresh(WindowView& view, RowBand changedRows, bool paletteChanged);
// Writes what was measured to the file named by SWIRL_PROBE_REPORT.
void writeReport();
#else
inline void pauseBegins() {}
inline void pauseEnds() {}
inline void paletteEntrySet() {}
inline void windowShown() {}
inline RefreshSummary refresh(WindowView& view, RowBand changedRows, bool) { return showChanges(view, changedRows); }
inline void writeReport() {}
#endif

}  // namespace swirl::probe
