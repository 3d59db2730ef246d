// SPDX-License-Identifier: MIT
#pragma once
// The window's icon, built into the program: it reads no file to find it.

#include <cstdint>

namespace swirl {

struct WindowIconPixels {
    int32_t width = 0, height = 0;  // 0 × 0: no icon
    const uint32_t* argb = nullptr;  // row by row, 0xAARRGGBB
};

// The program that links the kit defines this (the demo's build makes it from its own
// picture); the kit's own definition (default_window_icon.cpp), which the linker takes only
// when the program has none, gives no icon. Each backend hands it to its window system.
WindowIconPixels windowIconPixels();

}  // namespace swirl
