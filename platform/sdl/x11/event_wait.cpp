// SPDX-License-Identifier: MIT
// The window thread's wait on X11: on the server connection and the wake-up pipe, not in SDL.
#include <poll.h>

#include "platform/sdl/x11/x11_parts.h"

namespace swirl {

void startEventWait(EventWait& wait, Display* display, const WakeChannel& wake) {
    wait = {};
    if (wake.readEnd < 0 || display == nullptr) return;
    wait = {display, ConnectionNumber(display), wake.readEnd};
}

bool waitForEvents(EventWait& wait, int timeoutMs) {
    if (wait.display == nullptr) return SDL_WaitEventTimeout(nullptr, timeoutMs) != 0;
    Display* display = wait.display;
    if (XEventsQueued(display, QueuedAlready) > 0) return true;  // read along with a reply
    XFlush(display);
    pollfd watched[2] = {{wait.connection, POLLIN, 0}, {wait.wakeRead, POLLIN, 0}};
    const int ready = poll(watched, 2, timeoutMs);
    if (ready < 0) return true;  // interrupted: look again
    if (watched[1].revents != 0) drainWakeChannel({wait.wakeRead, -1});
    return watched[0].revents != 0;
}

}  // namespace swirl
