// SPDX-License-Identifier: MIT
// What goes wrong with the display, in one line each, whichever window system SDL uses.
#include "platform/sdl/display_faults.h"

#include <SDL.h>

#include "platform/sdl/wayland/wayland_side.h"

#if defined(SWIRL_HAS_X11)
#include "platform/sdl/x11/x11_faults.h"
#endif

namespace swirl {

namespace {

std::string environment(const char* name) {
    const char* value = SDL_getenv(name);
    return value != nullptr ? value : "";
}

// SDL on Wayland, or asked for it by name: DISPLAY, if set, names a display not in use.
bool waylandInUse() { return onWayland() || SDL_strcasecmp(environment("SDL_VIDEODRIVER").c_str(), "wayland") == 0; }

}  // namespace

void handleDisplayFaults() {
#if defined(SWIRL_HAS_X11)
    handleX11Faults();
#endif
}

std::string displayName() {
    if (waylandInUse()) return waylandDisplayName();
    const std::string x = environment("DISPLAY");
    return x.empty() ? environment("WAYLAND_DISPLAY") : x;
}

std::string whyNoDisplay() {
#if defined(_WIN32)
    return SDL_GetError();
#else
    if (waylandInUse()) return "the Wayland display " + waylandDisplayName() + " cannot be opened: " + SDL_GetError();
    const std::string x = environment("DISPLAY");
#if defined(SWIRL_HAS_X11)
    if (!x.empty()) return whyXDisplayFails(x);
#endif
    const std::string wayland = environment("WAYLAND_DISPLAY");
    if (!wayland.empty()) return "the Wayland display " + wayland + " cannot be opened: " + SDL_GetError();
    if (!x.empty()) return "the display " + x + " cannot be opened: " + SDL_GetError();
    return "no display to show a window on (DISPLAY is not set)";
#endif
}

}  // namespace swirl
