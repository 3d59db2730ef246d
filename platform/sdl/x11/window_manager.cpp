// SPDX-License-Identifier: MIT
// Whether the X server has a window manager that does full screen, as the managers' own
// convention tells: a live window named by _NET_SUPPORTING_WM_CHECK, and the full-screen state
// among those it supports.
#include <X11/Xatom.h>

#include "platform/sdl/x11/quiet_x_errors.h"
#include "platform/sdl/x11/x11_parts.h"

namespace swirl {

namespace {

// The first window of a WINDOW property, or None (also when the window holding it is gone).
Window windowProperty(Display* display, Window holder, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    Window value = None;
    if (XGetWindowProperty(display, holder, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
        data != nullptr && type == XA_WINDOW && format == 32 && count == 1)
        value = *reinterpret_cast<Window*>(data);
    if (data != nullptr) XFree(data);
    return value;
}

bool supports(Display* display, Window root, Atom state) {
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    bool found = false;
    for (long offset = 0;; offset += 256) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, supported, offset, 256, False, XA_ATOM, &type, &format, &count, &left, &data) != Success)
            return false;
        if (data != nullptr && type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<Atom*>(data);
            for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == state;
        }
        if (data != nullptr) XFree(data);
        if (found || left == 0 || count == 0) return found;
    }
}

}  // namespace

bool windowManagerDoesFullScreen(Display* display) {
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window manager = windowProperty(display, root, check);
    if (manager == None) return false;
    // A manager that has gone leaves its property behind on the root, naming a window that is gone:
    // asking that window is an error of ours to take, not a fault that ends the program.
    const bool alive = [&] {
        const QuietXErrors quiet(display);
        return windowProperty(display, manager, check) == manager;
    }();
    return alive && supports(display, root, XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
}

}  // namespace swirl
