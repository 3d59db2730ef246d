// SPDX-License-Identifier: MIT
// Windows has no pipe a window thread could wait on beside its messages: the channel stays
// closed and the thread looks at the stop request every refresh. Its windows go at once, but
// under Wine with no window manager a window waits 2 s for one before it goes.
#include "platform/os/desktop_system.h"

namespace swirl {

void openWakeChannel(WakeChannel&) {}
void wakeUp(const WakeChannel&) {}
void drainWakeChannel(const WakeChannel&) {}
void nameThisThread(const char*) {}
int32_t longestWindowAnswerMs() { return 5000; }

}  // namespace swirl
