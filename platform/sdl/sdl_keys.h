// SPDX-License-Identifier: MIT
#pragma once
// SDL key events in the keyboard rules' own terms.

#include <SDL.h>

#include "platform/keyboard.h"

namespace swirl {

// Describes an SDL key event in the keyboard rules' own terms; isAltGr when the window system
// has said that the key pressed is AltGr (SDL names it right Alt).
KeyEvent keyEventFrom(const SDL_KeyboardEvent& event, bool isAltGr = false);

// True for Alt+Enter, which switches between window and full screen.
bool isFullScreenToggle(const SDL_KeyboardEvent& event);

}  // namespace swirl
