// SPDX-License-Identifier: MIT
#pragma once
// The window thread's wait between refreshes. SDL's event pump asks the X server for news
// many times over; on X11 the thread therefore sleeps on the connection itself and pumps only
// when the server has sent something. Elsewhere it waits in SDL.

#include <SDL.h>

namespace swirl {

struct EventWait {
    void* display = nullptr;  // the X display, when the window lives on X11
    int connection = -1;      // its socket
    int wakeRead = -1, wakeWrite = -1;
};

// The wake-up channel outlives the window thread: made before the first one starts and kept
// for the program's life, since a signal handler may write to it at any moment.
void openWakeUp(EventWait& wait);
// After the window thread has ended: forgets its X connection, keeps the channel.
void endEventWait(EventWait& wait);
// On the window thread, before it reports the window up.
void startEventWait(EventWait& wait, SDL_Window* window);
// Sleeps at most timeoutMs; true when events may be waiting to be pumped.
bool waitForEvents(EventWait& wait, int timeoutMs);
// Ends a wait early; callable from any thread.
void wakeEventWait(EventWait& wait);

}  // namespace swirl
