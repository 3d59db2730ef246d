// SPDX-License-Identifier: MIT
// Held keys on Windows: which keys are down is asked when the window gets the keyboard
// (WM_SETFOCUS). SDL queues each raw message as a system event just before the events it
// makes of it, so a key's first WM_KEYDOWN after the focus tells whether its SDL key press
// belongs to a key held since before.

#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include "platform/sdl/held_keys.h"

namespace swirl {

namespace {

// By virtual-key code: the key messages name their key the same way.
void noteKeysDown(HeldKeyWatch& watch) {
    watch.down.reset();
    for (int key = 0; key < static_cast<int>(watch.down.size()); ++key) {
        if ((GetAsyncKeyState(key) & 0x8000) != 0) watch.down.set(static_cast<size_t>(key));
    }
}

}  // namespace

void startHeldKeyWatch(HeldKeyWatch& watch, SDL_Window*) {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    noteKeysDown(watch);
}

void onSystemEvent(HeldKeyWatch& watch, const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_WINDOWS) return;
    const size_t key = message.msg.win.wParam & 0xFF;
    switch (message.msg.win.msg) {
        case WM_SETFOCUS: noteKeysDown(watch); break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            watch.nextPressWasHeld = watch.down[key];
            watch.down.reset(key);  // from here on the key's own release counts
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP: watch.down.reset(key); break;
        default: break;
    }
}

}  // namespace swirl
