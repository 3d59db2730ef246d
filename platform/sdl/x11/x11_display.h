// SPDX-License-Identifier: MIT
#pragma once
// The X display a window lives on, for the few things SDL does not offer; null elsewhere.

#include <SDL.h>
#include <SDL_syswm.h>

namespace swirl {

inline void* x11DisplayOf(SDL_Window* window) {
#if defined(SWIRL_HAS_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) return info.info.x11.display;
#else
    (void)window;
#endif
    return nullptr;
}

}  // namespace swirl
