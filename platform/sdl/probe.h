// SPDX-License-Identifier: MIT
#pragma once
// Timing hooks for the whole-program benchmark. They exist only in the probe build of the
// demo (SWIRL_PROBE); in the shipped demo they are empty and it writes nothing.

#include <cstdint>

namespace swirl::probe {

#ifdef SWIRL_PROBE
void pauseBegins();
void pauseEnds();
void paletteEntrySet();
void windowShown();
// A refresh that took this long, of which finding and converting what to repaint took the
// first part (the rest is SDL handing it to the window system), and repainted this many pixels.
void refreshed(int64_t nanoseconds, int64_t convertingNanoseconds, bool fullScreen, int64_t pixels);
// How refreshes go, from SWIRL_PROBE_REFRESH: "damage" (the demo's way, the default), "band"
// (as before damage was tracked), and two floors: "one-pixel" presents one pixel each time,
// "nothing" copies the rows and presents nothing.
enum class RefreshWay { damage, band, onePixel, nothing };
RefreshWay refreshWay();
// SWIRL_PROBE_TILES=WxH: damage tiles of another size, to compare (0 when not given).
int damageTileWidth();
int damageTileHeight();
// Writes what was measured to the file named by SWIRL_PROBE_REPORT.
void writeReport();
#else
inline void pauseBegins() {}
inline void pauseEnds() {}
inline void paletteEntrySet() {}
inline void windowShown() {}
inline void refreshed(int64_t, int64_t, bool, int64_t) {}
inline void writeReport() {}
#endif

}  // namespace swirl::probe
