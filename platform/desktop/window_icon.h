// SPDX-License-Identifier: MIT
#pragma once
// The window's icon, built into the program: it reads no file to find it.

#include <cstdint>

struct SDL_Window;  // SDL stays out of this header: the program defines its icon without it

namespace swirl {

struct WindowIconPixels {
    int32_t width = 0, height = 0;  // 0 × 0: no icon
    const uint32_t* argb = nullptr;  // row by row, 0xAARRGGBB
};

// The program that links the kit defines this (the demo's build makes it from its own
// picture); the kit's own definition, which the linker takes only when the program has
// none, gives no icon.
WindowIconPixels windowIconPixels();

// Gives the window that icon, if there is one. On the window thread.
void setWindowIcon(SDL_Window* window);

}  // namespace swirl
