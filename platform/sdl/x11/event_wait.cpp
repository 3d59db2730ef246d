// SPDX-License-Identifier: MIT
// The window thread's wait on X11: on the server connection and the wake-up pipe, not in SDL.
#include "platform/sdl/event_wait.h"

#include <X11/Xlib.h>
#include <poll.h>

#include "platform/sdl/x11/x11_display.h"

namespace swirl {

void startEventWait(EventWait& wait, SDL_Window* window, const WakeChannel& wake) {
    wait = {};
    if (wake.readEnd < 0) return;
    wait.wakeRead = wake.readEnd;
    wait.display = x11DisplayOf(window);
    if (wait.display == nullptr) return;
    wait.connection = ConnectionNumber(static_cast<Display*>(wait.display));
}

bool waitForEvents(EventWait& wait, int timeoutMs) {
    if (wait.display == nullptr) return SDL_WaitEventTimeout(nullptr, timeoutMs) != 0;
    auto* display = static_cast<Display*>(wait.display);
    if (XEventsQueued(display, QueuedAlready) > 0) return true;  // read along with a reply
    XFlush(display);
    pollfd watched[2] = {{wait.connection, POLLIN, 0}, {wait.wakeRead, POLLIN, 0}};
    const int ready = poll(watched, 2, timeoutMs);
    if (ready < 0) return true;  // interrupted: look again
    if (watched[1].revents != 0) drainWakeChannel({wait.wakeRead, -1});
    return watched[0].revents != 0;
}

}  // namespace swirl
