// SPDX-License-Identifier: MIT
// A window of someone else's on X11, drawn into as it is: a saver daemon's window or the root
// window. The kit follows its size and ends when it goes away; a request that fails because that
// window is gone is how it ends, not a display fault.
#include <atomic>
#include <string>

#include "platform/sdl/x11/quiet_x_errors.h"
#include "platform/sdl/x11/x11_parts.h"

namespace swirl {

namespace {

// Xlib calls its error handler on the thread that meets the error: the window thread, which
// alone talks to X. The handler before ours deals with every other error.
std::atomic<unsigned long> watchedWindow{0};
std::atomic<bool> watchedWindowGone{false};
XErrorHandler handlerBefore = nullptr;

int onRequestFailed(Display* display, XErrorEvent* error) {
    const unsigned long watched = watchedWindow.load();
    const bool noWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (watched != 0 && noWindow && error->resourceid == watched) {
        watchedWindowGone.store(true);
        return 0;
    }
    // Once the window is gone, SDL's handling of its last events asks about windows it could not
    // learn (a ConfigureNotify's parent, from a query that failed): part of the ending too.
    if (watched != 0 && noWindow && watchedWindowGone.load()) return 0;
    return handlerBefore != nullptr ? handlerBefore(display, error) : 0;
}

// On a connection of its own, so that SDL is handed only a window that exists: 0 when it does
// not (or no display opens). The root window when `window` is 0.
unsigned long existingWindow(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0;
    if (window == 0) window = DefaultRootWindow(display);
    Status found = 0;
    {
        const QuietXErrors quiet(display);
        XWindowAttributes attributes;
        found = XGetWindowAttributes(display, window, &attributes);
    }
    XCloseDisplay(display);
    return found != 0 ? window : 0;
}

std::string hex(uint64_t value) {
    char text[32];
    SDL_snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

SDL_Window* openForeignWindow(ForeignWindow& target) {
    if (target.target.kind == TargetKind::childWindow) {
        SDL_SetError("a preview in a child window is for Windows");
        return nullptr;
    }
    const bool root = target.target.kind == TargetKind::rootWindow;
    const unsigned long window = existingWindow(root ? 0 : static_cast<unsigned long>(target.target.window));
    if (window == 0) {
        SDL_SetError(root ? "the display has no root window to draw on"
                          : "there is no window %s on the display to draw into", hex(target.target.window).c_str());
        return nullptr;
    }
    target.drawnInto = window;
    watchedWindowGone.store(false);
    watchedWindow.store(window);
    handlerBefore = XSetErrorHandler(onRequestFailed);
    return SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(window)));
}

void watchForeignWindow(ForeignWindow& target, Display* display) {
    target.display = display;
    if (display == nullptr) return;
    // Its size and its end, on SDL's own connection: SDL resizes the surface on ConfigureNotify
    // and repaints on Expose; DestroyNotify comes to us as a system event.
    const auto window = static_cast<Window>(target.drawnInto);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) != 0)
        XSelectInput(display, window, attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void onForeignSystemEvent(ForeignWindow& target, const XEvent& event) {
    if (event.type == DestroyNotify && event.xdestroywindow.window == target.drawnInto) target.lost = true;
}

bool foreignWindowLost(ForeignWindow& target) { return target.lost || watchedWindowGone.load(); }

}  // namespace swirl
