// SPDX-License-Identifier: MIT
#pragma once
// Keys already held down when the window gets the keyboard. SDL reports only modifiers as
// held on focus; other keys surface as a "fresh" press at their first auto-repeat. Where the
// window system can say which keys are physically down (X11, Windows), this tells those presses
// apart. It also tells AltGr from right Alt, which SDL reports alike on X11: by the key's own symbol.

#include <SDL.h>

#include <bitset>

namespace swirl {

struct HeldKeyWatch {
    void* display = nullptr;      // the X display, when the window lives on X11
    // X11: the key codes down when the focus last arrived, not pressed or released since.
    // Windows: the virtual keys this window has seen go down since the focus arrived.
    std::bitset<256> down;
    bool nextPressWasHeld = false;
    bool nextPressIsAltGr = false;
};

// Asks for the window system's own events and notes the keys down now.
void startHeldKeyWatch(HeldKeyWatch& watch, SDL_Window* window);
void onSystemEvent(HeldKeyWatch& watch, const SDL_SysWMmsg& message);
// True when the key press being handled belongs to a key held since the focus arrived.
bool takeHeldPress(HeldKeyWatch& watch);
// True when the key press being handled is AltGr's (the key of ISO_Level3_Shift or Mode_switch).
bool takeAltGrPress(HeldKeyWatch& watch);

}  // namespace swirl
