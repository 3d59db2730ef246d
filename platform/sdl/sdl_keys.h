// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include "platform/keyboard.h"

namespace swirl {

// Describes an SDL key event in the keyboard rules' own terms.
KeyEvent keyEventFrom(const SDL_KeyboardEvent& event);

// True for Alt+Enter, which switches between window and full screen.
bool isFullScreenToggle(const SDL_KeyboardEvent& event);

}  // namespace swirl
