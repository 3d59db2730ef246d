// SPDX-License-Identifier: MIT
// A visual SDL can draw on, looked up among the X display's own.
#include <X11/Xutil.h>

#include <cstdio>

#include "platform/sdl/x11/x11_parts.h"

namespace swirl {

bool findTrueColourVisual(Display* display, int screen, XVisualInfo& found) {
    XVisualInfo wanted{};
    wanted.screen = screen;
    wanted.c_class = TrueColor;
    wanted.red_mask = 0xff0000;
    wanted.green_mask = 0x00ff00;
    wanted.blue_mask = 0x0000ff;
    int count = 0;
    XVisualInfo* all = XGetVisualInfo(display, VisualScreenMask | VisualClassMask | VisualRedMaskMask | VisualGreenMaskMask | VisualBlueMaskMask,
                                      &wanted, &count);
    if (all == nullptr) return false;
    // Depth 24 first: a 32-bit visual's fourth byte is alpha to a compositing manager.
    const XVisualInfo* best = nullptr;
    for (int i = 0; i < count; ++i) {
        if (all[i].depth != 24 && all[i].depth != 32) continue;
        if (best == nullptr || (best->depth != 24 && all[i].depth == 24)) best = &all[i];
    }
    if (best != nullptr) found = *best;
    XFree(all);
    return best != nullptr;
}

bool chooseDrawableVisual(Display* display) {
    XVisualInfo best{};
    if (display == nullptr || !findTrueColourVisual(display, DefaultScreen(display), best)) return false;
    char id[32] = {};
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(best.visualid));
    return SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id) == SDL_TRUE;
}

}  // namespace swirl
