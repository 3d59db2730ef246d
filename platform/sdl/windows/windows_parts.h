// SPDX-License-Identifier: MIT
#pragma once
// The parts of the Windows window system (windows_system.cpp puts them together), each in a file
// of its own in this folder: held keys and Wine's AltGr, the maximise box, a saver's preview.

#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include <bitset>
#include <cstdint>

#include "platform/screen_target.h"

namespace swirl {

// held_keys.cpp: whether a press's key was held since before the window had the keyboard, and
// whether it is Wine's AltGr, from the window's own messages.
struct WindowsPress {
    bool held = false;        // its key was down when the focus arrived and has not been released
    bool isAltGrKey = false;  // Wine's name for the key is ISO_Level3_Shift or Mode_switch
};
struct WindowsKeys {
    bool watching = false;
    std::bitset<256> down;  // the virtual keys this window has seen go down since the focus arrived
    WindowsPress next;      // of the press SDL reports next
};
// Asks for the window's own messages.
void startHeldKeys(WindowsKeys& keys);
void onKeyMessage(WindowsKeys& keys, const SDL_SysWMmsg& message);
// What is known of the key press being handled.
WindowsPress takePress(WindowsKeys& keys);

// maximise.cpp: a maximise box without a sizing frame, whose use SDL reports as the window
// maximised; again after full screen, whose style SDL resets.
void offerMaximiseBox(HWND window);

// given_window.cpp: a saver's preview, a child window of the kit's own inside the window it was
// given, kept to that window's size until that window goes away.
struct ForeignWindow {
    ScreenTarget target;
    uint64_t drawnInto = 0;  // the child window's HWND
};
// The SDL window over it; null, with SDL_GetError set, when there is none.
SDL_Window* openForeignWindow(ForeignWindow& target);
// Looked at every round of events: the dialog may close or resize the preview at any time.
bool foreignWindowLost(ForeignWindow& target);
// After SDL_DestroyWindow.
void closeForeignWindow(ForeignWindow& target);

}  // namespace swirl
