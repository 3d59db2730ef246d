// SPDX-License-Identifier: MIT
#pragma once
// Timing hooks for the whole-program benchmark. They exist only in the probe build of the
// demo (SWIRL_PROBE); in the shipped demo they are empty and it writes nothing. A backend's own
// probe times its refreshes and hands each one in (platform/sdl/probe_refresh.h).

#include <cstdint>

namespace swirl::probe {

#ifdef SWIRL_PROBE
void pauseBegins();
void pauseEnds();
void paletteEntrySet();
void windowShown();
// One refresh of the window: how long it took, how much of that went on finding and converting
// what to repaint, whether in full screen, and how many pixels it repainted.
void refreshed(int64_t nanoseconds, int64_t convertingNanoseconds, bool fullScreen, int64_t pixels);
// Writes what was measured to the file named by SWIRL_PROBE_REPORT.
void writeReport();
#else
inline void pauseBegins() {}
inline void pauseEnds() {}
inline void paletteEntrySet() {}
inline void windowShown() {}
inline void writeReport() {}
#endif

}  // namespace swirl::probe
