// SPDX-License-Identifier: MIT
#pragma once
// The window thread's wait between refreshes. SDL's event pump asks the X server for news
// many times over; on X11 the thread therefore sleeps on the connection itself and on the kit's
// wake-up channel, and pumps only when the server has sent something. Elsewhere it waits in SDL.

#include <SDL.h>

#include "platform/os/desktop_system.h"

namespace swirl {

struct EventWait {
    void* display = nullptr;  // the X display, when the window lives on X11
    int connection = -1;      // its socket
    int wakeRead = -1;        // the kit's wake-up channel
};

// On the window thread, before it reports the window up.
void startEventWait(EventWait& wait, SDL_Window* window, const WakeChannel& wake);
// Sleeps at most timeoutMs; true when events may be waiting to be pumped.
bool waitForEvents(EventWait& wait, int timeoutMs);

}  // namespace swirl
