// SPDX-License-Identifier: MIT
#pragma once
// The window's maximise, taken as the switch to full screen. The window must not be resized by
// dragging, and window managers offer no maximise to such a window: on X11 the kit hears the
// maximise request itself (a pager's, or wmctrl's), on Windows it gives the window a maximise
// box without a sizing frame, and SDL reports its use as the window maximised.

#include <SDL.h>
#include <SDL_syswm.h>

namespace swirl {

struct MaximiseWatch {
    void* display = nullptr;  // X11: the display, the window and the atoms of _NET_WM_STATE
    unsigned long window = 0, state = 0, maximisedVertically = 0, maximisedHorizontally = 0;
};

// Offers the window's maximise; again after the window leaves full screen, whose style SDL resets.
void offerMaximise(MaximiseWatch& watch, SDL_Window* window);
// True when the system event asks for the window to be maximised.
bool asksToMaximise(const MaximiseWatch& watch, const SDL_SysWMmsg& message);

}  // namespace swirl
