// SPDX-License-Identifier: MIT
// A window of someone else's on X11, drawn into as it is: a saver daemon's window or the root
// window. The kit follows its size and ends when it goes away; a request that fails because that
// window is gone is how it ends, not a display fault. A window whose visual SDL cannot draw on
// (30-bit deep colour) is drawn through a child window of a visual it can, kept to its size.
#include <X11/Xutil.h>

#include <atomic>
#include <string>

#include "platform/sdl/x11/quiet_x_errors.h"
#include "platform/sdl/x11/x11_parts.h"

namespace swirl {

namespace {

// Xlib calls its error handler on the thread that meets the error: the window thread, which
// alone talks to X. The handler before ours deals with every other error.
std::atomic<unsigned long> watchedWindow{0};
std::atomic<unsigned long> watchedChild{0};  // the child drawn through, which goes with the window
std::atomic<bool> watchedWindowGone{false};
XErrorHandler handlerBefore = nullptr;

int onRequestFailed(Display* display, XErrorEvent* error) {
    const unsigned long watched = watchedWindow.load();
    const bool noWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
    const bool ours = error->resourceid == watched || (watchedChild.load() != 0 && error->resourceid == watchedChild.load());
    if (watched != 0 && noWindow && ours) {
        watchedWindowGone.store(true);
        return 0;
    }
    // Once the window is gone, SDL's handling of its last events asks about windows it could not
    // learn (a ConfigureNotify's parent, from a query that failed): part of the ending too.
    if (watched != 0 && noWindow && watchedWindowGone.load()) return 0;
    return handlerBefore != nullptr ? handlerBefore(display, error) : 0;
}

std::string hex(uint64_t value) {
    char text[32];
    SDL_snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

const char* visualClassName(int visualClass) {
    switch (visualClass) {
        case StaticGray: return "StaticGray";
        case GrayScale: return "GrayScale";
        case StaticColor: return "StaticColor";
        case PseudoColor: return "PseudoColor";
        case TrueColor: return "TrueColor";
        default: return "DirectColor";
    }
}

// What SDL is handed, and how: the window as it is, or through a child of another visual.
struct WindowFacts {
    unsigned long window = 0;  // 0: none, or one nothing can be drawn in (SDL_GetError says why)
    int screen = 0;
    bool throughChild = false;
};

// On a connection of its own, so that SDL is handed only a window it can draw in; the root
// window when `window` is 0. SDL 2 draws on TrueColor visuals of 15, 16, 24 and 32 bits; any other
// visual is drawn through a child of 24 or 32 bits when the window's screen has one.
WindowFacts usableWindow(unsigned long window) {
    WindowFacts facts;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        SDL_SetError("the display cannot be opened");
        return facts;
    }
    const bool root = window == 0;
    if (root) window = DefaultRootWindow(display);
    const std::string name = (root ? "the root window " : "the window ") + hex(window);
    XWindowAttributes attributes{};
    Status found = 0;
    {
        const QuietXErrors quiet(display);
        found = XGetWindowAttributes(display, window, &attributes);
    }
    XVisualInfo visual{};
    XVisualInfo drawable{};
    if (found == 0) {
        SDL_SetError(root ? "the display has no root window to draw on" : "there is no window %s on the display to draw into",
                     hex(window).c_str());
    } else if (attributes.c_class == InputOnly) {
        SDL_SetError("%s is an InputOnly window: nothing can be drawn in it", name.c_str());
    } else if (XScreenNumberOfScreen(attributes.screen) != DefaultScreen(display)) {
        SDL_SetError("%s is on screen %d of the display, not on screen %d, which %s names (give -display with .%d)",
                     name.c_str(), XScreenNumberOfScreen(attributes.screen), DefaultScreen(display), DisplayString(display),
                     XScreenNumberOfScreen(attributes.screen));
    } else {
        int count = 0;
        XVisualInfo wanted{};
        wanted.visualid = XVisualIDFromVisual(attributes.visual);
        if (XVisualInfo* own = XGetVisualInfo(display, VisualIDMask, &wanted, &count)) {
            visual = *own;
            XFree(own);
        }
        facts.screen = XScreenNumberOfScreen(attributes.screen);
        const int depth = visual.depth;
        if (visual.c_class == TrueColor && (depth == 15 || depth == 16 || depth == 24 || depth == 32)) {
            facts.window = window;
        } else if (findTrueColourVisual(display, facts.screen, drawable)) {
            facts.window = window;
            facts.throughChild = true;
        } else {
            SDL_SetError("%s cannot show the picture: its visual is %d-bit %s, and the display offers no 24-bit "
                         "TrueColor one to draw through", name.c_str(), visual.depth, visualClassName(visual.c_class));
        }
    }
    XCloseDisplay(display);
    return facts;
}

// A child of `parent` as large as it, of a visual SDL draws on, mapped; 0 when it cannot be made.
unsigned long drawableChild(Display* display, unsigned long parent, int screen) {
    XVisualInfo visual{};
    XWindowAttributes parentAttributes{};
    if (!findTrueColourVisual(display, screen, visual) || XGetWindowAttributes(display, parent, &parentAttributes) == 0) return 0;
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, parent, visual.visual, AllocNone);
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    attributes.event_mask = StructureNotifyMask | ExposureMask;
    const Window child = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(parentAttributes.width),
                                       static_cast<unsigned>(parentAttributes.height), 0, visual.depth, InputOutput,
                                       visual.visual, CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    XMapWindow(display, child);
    XSync(display, False);
    return child;
}

}  // namespace

SDL_Window* openForeignWindow(ForeignWindow& target) {
    if (target.target.kind == TargetKind::childWindow) {
        SDL_SetError("a preview in a child window is for Windows");
        return nullptr;
    }
    const bool root = target.target.kind == TargetKind::rootWindow;
    const WindowFacts facts = usableWindow(root ? 0 : static_cast<unsigned long>(target.target.window));
    if (facts.window == 0) return nullptr;
    const unsigned long window = facts.window;
    target.drawnInto = window;
    watchedWindowGone.store(false);
    watchedChild.store(0);
    watchedWindow.store(window);
    handlerBefore = XSetErrorHandler(onRequestFailed);
    SDL_Window* sdlWindow = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(window)));
    if (sdlWindow == nullptr || !facts.throughChild) return sdlWindow;
    // SDL's connection, learnt through the window; SDL draws into the child instead, which goes
    // with the window and with that connection.
    Display* display = x11DisplayOf(sdlWindow);
    SDL_DestroyWindow(sdlWindow);
    const unsigned long child = display != nullptr ? drawableChild(display, window, facts.screen) : 0;
    if (child == 0) {
        SDL_SetError("cannot make a window of 24 bits inside %s", hex(window).c_str());
        return nullptr;
    }
    target.drawnThrough = child;
    watchedChild.store(child);
    return SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(child)));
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
    // The child drawn through follows the window's size; SDL then resizes its surface.
    if (event.type == ConfigureNotify && event.xconfigure.window == target.drawnInto && target.drawnThrough != 0 &&
        target.display != nullptr) {
        XResizeWindow(target.display, target.drawnThrough, static_cast<unsigned>(event.xconfigure.width),
                      static_cast<unsigned>(event.xconfigure.height));
    }
}

bool foreignWindowLost(ForeignWindow& target) { return target.lost || watchedWindowGone.load(); }

}  // namespace swirl
