// SPDX-License-Identifier: MIT
// What SDL 2 leaves undone on Wayland that SDL itself can do: the app id, the way to the screen,
// the window's size, and why a display cannot be opened. No Wayland library.
#include <unistd.h>

#include "platform/framebuffer.h"
#include "platform/sdl/wayland/wayland_side.h"
#include "platform/sdl/window_system.h"

namespace swirl {

std::string waylandDisplayName() {
    const char* name = SDL_getenv("WAYLAND_DISPLAY");
    return name != nullptr && *name != '\0' ? name : "wayland-0";
}

void prepareWaylandEnvironment() {
    // SDL takes the app id from the executable's name unless told: the desktop entry is swirl's.
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "swirl", 0);
    // Without a GPU, Mesa draws on as many threads as there are cores, and handing the work
    // round costs more than drawing 320 × 200 pixels: on the calling thread the process takes
    // less than half the CPU, in the window and in full screen (bench/wayland_cost.py).
    SDL_setenv("LP_NUM_THREADS", "0", 0);
}

void chooseWaylandWayToScreen() {
    // SDL 2 has no window framebuffer on Wayland, only one through a renderer's texture; of those
    // on offer, OpenGL ES 2 costs least (bench/wayland_cost.py). SDL_FRAMEBUFFER_ACCELERATION
    // in the environment still picks another.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "opengles2");
}

void keepWaylandWindowSize(SDL_Window* window) {
    // SDL sends no size limits for a window that cannot be resized: a tiling compositor would
    // stretch it to a tile. Equal limits make it float at its own size.
    SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
    SDL_SetWindowMaximumSize(window, kScreenWidth, kScreenHeight);
}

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

}  // namespace swirl
