// SPDX-License-Identifier: MIT
// The demo's pause between cycles on the desktop: a precise sleep, timed by the probe.
#include "platform/screen.h"
#include "platform/os/desktop_system.h"
#include "platform/desktop/probe.h"

namespace swirl {

void pauseMs(int32_t milliseconds) {
    if (milliseconds <= 0) return;
    probe::pauseBegins();
    sleepPrecisely(milliseconds);
    probe::pauseEnds();
}

}  // namespace swirl
