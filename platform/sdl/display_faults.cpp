// SPDX-License-Identifier: MIT
// What goes wrong with the display, in one line each, whichever window system SDL uses.
#include "platform/sdl/display_faults.h"

#include <SDL.h>

#if !defined(_WIN32)
#include <unistd.h>
#endif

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

#if !defined(_WIN32)
// SDL tries its other drivers after Wayland's, and its last error is then theirs ("devindex (-2)
// must not be negative" is the console driver's): what can be told is whether the socket is there.
void whyWaylandDisplayFails(const std::string& name, FailureLine& why) {
    const std::string folder = environment("XDG_RUNTIME_DIR");
    if (name.front() != '/' && folder.empty())
        return formatLine(why, "the Wayland display %s cannot be opened: XDG_RUNTIME_DIR is not set", name.c_str());
    const std::string socket = name.front() == '/' ? name : folder + "/" + name;
    if (access(socket.c_str(), F_OK) != 0)
        return formatLine(why, "the Wayland display %s cannot be opened: there is no %s", name.c_str(), socket.c_str());
    formatLine(why, "the Wayland display %s cannot be opened: %s", name.c_str(), SDL_GetError());
}
#endif

}  // namespace

const char* displayInEnvironment() {
    const char* x = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    return x != nullptr && x[0] != '\0' ? x : wayland != nullptr ? wayland : "";
}

void handleDisplayFaults() {
#if defined(SWIRL_HAS_X11)
    handleX11Faults();
#endif
}

std::string displayName() { return waylandInUse() ? waylandDisplayName() : displayInEnvironment(); }

void whyNoDisplay(FailureLine& why) {
    // Then whatever else SDL may say is beside the point, and strings are best not made.
    if (sdlRanOutOfMemory()) return formatLine(why, "out of memory while opening the display %s", displayInEnvironment());
#if defined(_WIN32)
    formatLine(why, "%s", SDL_GetError());
#else
    if (waylandInUse()) return whyWaylandDisplayFails(waylandDisplayName(), why);
    const char* x = SDL_getenv("DISPLAY");
#if defined(SWIRL_HAS_X11)
    if (x != nullptr && x[0] != '\0') return whyXDisplayFails(x, why);
#endif
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (wayland != nullptr && wayland[0] != '\0') return whyWaylandDisplayFails(wayland, why);
    if (x != nullptr && x[0] != '\0') return formatLine(why, "the display %s cannot be opened: %s", x, SDL_GetError());
    formatLine(why, "no display to show a window on (DISPLAY is not set)");
#endif
}

}  // namespace swirl
