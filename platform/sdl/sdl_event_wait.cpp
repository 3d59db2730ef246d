// SPDX-License-Identifier: MIT
// The window thread's wait where there is no X connection to sleep on: in SDL itself.
#include "platform/sdl/event_wait.h"

namespace swirl {

void openWakeUp(EventWait&) {}
void endEventWait(EventWait&) {}
void startEventWait(EventWait&, SDL_Window*) {}
bool waitForEvents(EventWait&, int timeoutMs) { return SDL_WaitEventTimeout(nullptr, timeoutMs) != 0; }
// An SDL event could race SDL's own shutdown on the window thread; the thread looks at the
// stop request at least every refresh period anyway.
void wakeEventWait(EventWait&) {}

}  // namespace swirl
