// SPDX-License-Identifier: MIT
// The window thread's wait on X11: on the server connection and the wake-up pipe, not in SDL.
#include "platform/sdl/event_wait.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/sdl/x11/x11_display.h"

namespace swirl {

void openWakeUp(EventWait& wait) {
    if (wait.wakeRead >= 0) return;  // kept from an earlier screen: a signal may write to it at any time
    int ends[2];
    if (pipe(ends) != 0) return;
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    wait.wakeRead = ends[0];
    wait.wakeWrite = ends[1];
}

void endEventWait(EventWait& wait) {
    wait.display = nullptr;
    wait.connection = -1;
}

void startEventWait(EventWait& wait, SDL_Window* window) {
    if (wait.wakeRead < 0) return;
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
    if (watched[1].revents != 0) {
        char drain[16];
        while (read(wait.wakeRead, drain, sizeof drain) > 0) {
        }
    }
    return watched[0].revents != 0;
}

void wakeEventWait(EventWait& wait) {
    if (wait.display == nullptr) return;  // waiting in SDL: the thread looks at least every refresh
    const char byte = 1;
    [[maybe_unused]] const auto written = write(wait.wakeWrite, &byte, 1);
}

}  // namespace swirl
