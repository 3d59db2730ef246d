// SPDX-License-Identifier: MIT
#pragma once
// Full screen and back, whoever carries it out: the window manager where one does full screen,
// or the kit itself on an X server without one (the window moved and sized to cover the screen).

#include <SDL.h>

namespace swirl {

struct FullScreen {
    bool byHand = false;  // the kit sized the window itself: no window manager does full screen
    SDL_Rect windowed{};  // where the window was before, to go back to exactly
};

// Goes to full screen, by the window manager where the window system says one grants it; stays
// in the window when the display's size is not known. Whether its surface can be had shows at
// the next refresh.
void enterFullScreen(FullScreen& state, SDL_Window* window, bool managerGrantsFullScreen);
void leaveFullScreen(FullScreen& state, SDL_Window* window);
bool isFullScreen(const FullScreen& state, SDL_Window* window);

}  // namespace swirl
