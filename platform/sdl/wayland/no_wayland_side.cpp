// SPDX-License-Identifier: MIT
// Builds without Wayland's client libraries: on Wayland the window still shows, without the seat
// watch (AltGr is right Alt there) and with a lost connection taken for a close request.
#include "platform/sdl/wayland/wayland_side.h"

namespace swirl {

void startWaylandSide(WaylandSide&, SDL_Window* window) { keepWaylandWindowSize(window); }
void pumpWaylandSide(WaylandSide&) {}
bool isWaylandAltGrPress(const WaylandSide&, const SDL_KeyboardEvent&) { return false; }
std::string waylandFault(const WaylandSide&) { return {}; }
void endWaylandSide(WaylandSide& side) { side = {}; }

}  // namespace swirl
