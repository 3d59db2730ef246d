// SPDX-License-Identifier: MIT
#pragma once
// SDL key events in the keyboard rules' own terms.

#include <SDL.h>

#include "platform/keyboard.h"
#include "platform/sdl/window_system.h"

namespace swirl {

// Describes an SDL key event in the keyboard rules' own terms, with what the window system has
// said of the press (its final modifiers, and whether the key is AltGr itself).
KeyEvent keyEventFrom(const SDL_KeyboardEvent& event, const PressFacts& facts);

}  // namespace swirl
