// SPDX-License-Identifier: MIT
#pragma once
// What the window system itself says of each key press, where SDL cannot: whether its key was
// held since before the window had the keyboard (SDL reports only modifiers as held on focus;
// other keys surface as a "fresh" press at their first auto-repeat), and on X11 which of Alt and
// AltGr are down, from the server's own modifier state (SDL reports AltGr as right Alt, and
// knows nothing of an AltGr held since before the focus).

#include <SDL.h>

#include <bitset>

namespace swirl {

struct PressFacts {
    bool held = false;            // its key was down when the focus arrived and has not been released
    bool isAltGrKey = false;      // the key is AltGr itself (ISO_Level3_Shift or Mode_switch)
    bool modifiersKnown = false;  // alt and altGr are the window system's own word
    bool alt = false;             // an Alt that is not AltGr is down
    bool altGr = false;
};

struct HeldKeyWatch {
    void* display = nullptr;      // the X display, when the window lives on X11
    // X11: the key codes down when the focus last arrived, not pressed or released since.
    // Windows: the virtual keys this window has seen go down since the focus arrived.
    std::bitset<256> down;
    unsigned altMask = 0, altGrMask = 0;  // X11: the modifier bits that Alt's and AltGr's keys set
    PressFacts next;    // of the press SDL reports next
    PressFacts unseen;  // of a press the window system never showed us (an input method took it)
};

// Asks for the window system's own events and notes the keys down now.
void startHeldKeyWatch(HeldKeyWatch& watch, SDL_Window* window);
void onSystemEvent(HeldKeyWatch& watch, const SDL_SysWMmsg& message);
// What is known of the key press being handled.
PressFacts takePressFacts(HeldKeyWatch& watch);

}  // namespace swirl
