// SPDX-License-Identifier: MIT
// The program's built-in icon, handed to SDL for the window.
#include "platform/sdl/window_icon.h"

#include "platform/desktop/window_icon.h"

namespace swirl {

void setWindowIcon(SDL_Window* window) {
    const WindowIconPixels icon = windowIconPixels();
    if (icon.width <= 0 || icon.height <= 0) return;
    // SDL copies the pixels; the surface only lends them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.argb), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;  // a window without its icon still works
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace swirl
