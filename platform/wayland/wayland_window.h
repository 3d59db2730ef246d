// SPDX-License-Identifier: MIT
#pragma once
// The window thread of the Wayland backend: libwayland-client and xkbcommon, no SDL and no GL.
// A libdecor frame around a surface of wl_shm buffers the thread paints itself.

#include "platform/desktop/desktop_kit.h"

namespace swirl {

struct WaylandWindow;

// Made once, on the demo's thread, and kept for every later start; null when out of memory.
WaylandWindow* makeWaylandWindow();
// The window thread's body (platform/desktop/window_backend.h says what it must do).
void runWaylandWindow(DesktopKit& kit, WaylandWindow& window);

}  // namespace swirl
