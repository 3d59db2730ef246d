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

// The variable's value, or null when it is not set or empty (which the window systems take alike).
const char* setInEnvironment(const char* name) {
    const char* value = SDL_getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// SDL on Wayland, or asked for it by name: DISPLAY, if set, names a display not in use.
bool waylandInUse() {
    const char* asked = setInEnvironment("SDL_VIDEODRIVER");
    return onWayland() || (asked != nullptr && SDL_strcasecmp(asked, "wayland") == 0);
}

#if !defined(_WIN32)
// SDL tries its other drivers after Wayland's, and its last error is then theirs ("devindex (-2)
// must not be negative" is the console driver's): what can be told is whether the socket is there.
void whyWaylandDisplayFails(const std::string& name, FailureLine& why) {
    const char* folder = setInEnvironment("XDG_RUNTIME_DIR");
    if (name.front() != '/' && folder == nullptr)
        return formatLine(why, "the Wayland display %s cannot be opened: XDG_RUNTIME_DIR is not set", name.c_str());
    const std::string socket = name.front() == '/' ? name : std::string(folder) + "/" + name;
    if (access(socket.c_str(), F_OK) != 0)
        return formatLine(why, "the Wayland display %s cannot be opened: there is no %s", name.c_str(), socket.c_str());
    formatLine(why, "the Wayland display %s cannot be opened: %s", name.c_str(), SDL_GetError());
}
#endif

}  // namespace

bool sdlRanOutOfMemory() {
    // SDL_OutOfMemory() sets exactly this text; SDL 2 has no error codes to ask for instead.
    return SDL_strstr(SDL_GetError(), "Out of memory") != nullptr;
}

const char* displayInEnvironment() {
    const char* x = setInEnvironment("DISPLAY");
    const char* wayland = setInEnvironment("WAYLAND_DISPLAY");
    return x != nullptr ? x : wayland != nullptr ? wayland : "";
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
    const char* x = setInEnvironment("DISPLAY");
#if defined(SWIRL_HAS_X11)
    if (x != nullptr) return whyXDisplayFails(x, why);
#endif
    const char* wayland = setInEnvironment("WAYLAND_DISPLAY");
    if (wayland != nullptr) return whyWaylandDisplayFails(wayland, why);
    if (x != nullptr) return formatLine(why, "the display %s cannot be opened: %s", x, SDL_GetError());
    formatLine(why, "no display to show a window on (DISPLAY is not set)");
#endif
}

}  // namespace swirl
