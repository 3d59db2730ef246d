// SPDX-License-Identifier: MIT
// The window thread's wait where there is no X connection to sleep on: in SDL itself. (An SDL
// event to wake it could race SDL's own shutdown; the thread looks at the stop request at least
// every refresh period anyway.)
#include "platform/sdl/event_wait.h"

namespace swirl {

void startEventWait(EventWait&, SDL_Window*, const WakeChannel&) {}
bool waitForEvents(EventWait&, int timeoutMs) { return SDL_WaitEventTimeout(nullptr, timeoutMs) != 0; }

}  // namespace swirl
