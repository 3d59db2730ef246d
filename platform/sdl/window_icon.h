// SPDX-License-Identifier: MIT
#pragma once
// The program's built-in icon (platform/desktop/window_icon.h) on an SDL window.

#include <SDL.h>

namespace swirl {

// Gives the window that icon, if there is one. On the window thread.
void setWindowIcon(SDL_Window* window);

}  // namespace swirl
