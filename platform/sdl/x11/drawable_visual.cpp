// SPDX-License-Identifier: MIT
// A visual SDL can draw on, looked up among the X display's own.
#include <X11/Xutil.h>

#include <cstdio>

#include "platform/sdl/x11/x11_parts.h"

namespace swirl {

bool chooseDrawableVisual(Display* display) {
    if (display == nullptr) return false;
    XVisualInfo wanted{};
    wanted.screen = DefaultScreen(display);
    wanted.c_class = TrueColor;
    wanted.red_mask = 0xff0000;
    wanted.green_mask = 0x00ff00;
    wanted.blue_mask = 0x0000ff;
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(display, VisualScreenMask | VisualClassMask | VisualRedMaskMask | VisualGreenMaskMask | VisualBlueMaskMask,
                                        &wanted, &count);
    if (found == nullptr) return false;
    // Depth 24 first: a 32-bit visual's fourth byte is alpha to a compositing manager.
    const XVisualInfo* best = nullptr;
    for (int i = 0; i < count; ++i) {
        if (found[i].depth != 24 && found[i].depth != 32) continue;
        if (best == nullptr || (best->depth != 24 && found[i].depth == 24)) best = &found[i];
    }
    char id[32] = {};
    if (best != nullptr) std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(best->visualid));
    XFree(found);
    return best != nullptr && SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id) == SDL_TRUE;
}

}  // namespace swirl
