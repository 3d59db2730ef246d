// SPDX-License-Identifier: MIT
#pragma once
// A display whose default visual SDL cannot draw on may have others it can. SDL 2's X11 backend
// knows no pixel format for 30-bit deep colour, yet such servers offer 24- or 32-bit TrueColor
// visuals beside it, which the server shows exactly.

#include <SDL.h>

namespace swirl {

// True when the window's display has a TrueColor visual of 8 bits a channel; SDL then takes it
// for the next window it creates.
#if defined(SWIRL_HAS_X11)
bool chooseDrawableVisual(SDL_Window* window);
#else
inline bool chooseDrawableVisual(SDL_Window*) { return false; }
#endif

}  // namespace swirl
