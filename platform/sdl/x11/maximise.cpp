// SPDX-License-Identifier: MIT
// Maximise requests on X11. A pager or wmctrl asks by a _NET_WM_STATE message to the root
// window, for the window manager; a manager refuses it for a window whose size hints fix its
// size (openbox, like most, offers such a window no maximise at all). The kit listens on the
// root window too and takes the request as the switch to full screen.
#include "platform/sdl/x11/x11_parts.h"

namespace swirl {

void offerMaximise(MaximiseWatch& watch, Display* display, unsigned long window) {
    if (watch.display != nullptr) return;  // once: the root window's mask outlives full screen
    watch = {display, window, XInternAtom(display, "_NET_WM_STATE", False),
             XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
             XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // Added to what SDL asks of the root window already.
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, root, &attributes) == 0) return;
    XSelectInput(display, root, attributes.your_event_mask | SubstructureNotifyMask);
}

bool asksToMaximise(const MaximiseWatch& watch, const XEvent& event) {
    if (watch.display == nullptr) return false;
    if (event.type != ClientMessage || event.xclient.window != watch.window || event.xclient.message_type != watch.state ||
        event.xclient.format != 32)
        return false;
    constexpr long kAdd = 1, kToggle = 2;
    const long action = event.xclient.data.l[0];
    const auto maximises = [&](long atom) {
        const auto property = static_cast<unsigned long>(atom);
        return property != 0 && (property == watch.maximisedVertically || property == watch.maximisedHorizontally);
    };
    return (action == kAdd || action == kToggle) && (maximises(event.xclient.data.l[1]) || maximises(event.xclient.data.l[2]));
}

}  // namespace swirl
