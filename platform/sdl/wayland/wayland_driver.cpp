// SPDX-License-Identifier: MIT
// Which window system SDL chose, and the way to the screen on Wayland: SDL alone, no Wayland library.
#include <cstring>

#include "platform/framebuffer.h"
#include "platform/sdl/wayland/wayland_side.h"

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

bool onWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

void chooseWaylandWayToScreen() {
    // SDL 2 has no window framebuffer on Wayland, only one through a renderer's texture; of those
    // on offer, OpenGL ES 2 costs least (bench/wayland_cost.py). SDL_FRAMEBUFFER_ACCELERATION
    // in the environment still picks another.
    if (onWayland()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "opengles2");
}

void keepWaylandWindowSize(SDL_Window* window) {
    if (!onWayland()) return;
    // SDL sends no size limits for a window that cannot be resized: a tiling compositor would
    // stretch it to a tile. Equal limits make it float at its own size.
    SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
    SDL_SetWindowMaximumSize(window, kScreenWidth, kScreenHeight);
}

void onWaylandFocus() {
    // SDL 2.26 turns text input on only for a keyboard that was in the seat when it started.
    if (onWayland()) SDL_StartTextInput();
}

}  // namespace swirl
