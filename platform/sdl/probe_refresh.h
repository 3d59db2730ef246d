// SPDX-License-Identifier: MIT
#pragma once
// The window's refresh as the benchmarks' probe build times it (SWIRL_PROBE); in the shipped
// demo it is showChanges itself.

#include "platform/framebuffer.h"
#include "platform/sdl/window_view.h"

namespace swirl {

#ifdef SWIRL_PROBE
// Timed, into platform/desktop/probe.h's records, the way SWIRL_PROBE_REFRESH says: "damage"
// (the demo's way, the default), "band" (as before damage was tracked), and two floors:
// "one-pixel" presents one pixel each time, "nothing" copies the rows and presents nothing;
// with damage tiles of SWIRL_PROBE_TILES=WxH when given.
RefreshSummary probeRefresh(WindowView& view, RowBand changedRows, bool paletteChanged);
#else
inline RefreshSummary probeRefresh(WindowView& view, RowBand changedRows, bool) { return showChanges(view, changedRows); }
#endif

}  // namespace swirl
