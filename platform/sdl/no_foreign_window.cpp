// SPDX-License-Identifier: MIT
// Window systems with no way to draw into a window of someone else's (Wayland).
#include "platform/sdl/target_window.h"

namespace swirl {

SDL_Window* openForeignWindow(TargetWindow&) {
    SDL_SetError("this window system cannot draw into another program's window");
    return nullptr;
}
void onForeignSystemEvent(TargetWindow&, const SDL_SysWMmsg&) {}
bool foreignWindowLost(TargetWindow&) { return false; }
void closeForeignWindow(TargetWindow&) {}

}  // namespace swirl
