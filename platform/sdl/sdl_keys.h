// SPDX-License-Identifier: MIT
#pragma once
// SDL key events in the keyboard rules' own terms.

#include <SDL.h>

#include "platform/keyboard.h"
#include "platform/sdl/held_keys.h"

namespace swirl {

// Describes an SDL key event in the keyboard rules' own terms, with what the window system
// itself has said of the press (which key is AltGr, which of Alt and AltGr are down) and
// whether a key known as AltGr is held.
KeyEvent keyEventFrom(const SDL_KeyboardEvent& event, const PressFacts& facts = {}, bool altGrKeyDown = false);

}  // namespace swirl
